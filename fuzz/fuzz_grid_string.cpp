// Grid strings come from saved drawings and the tutorial file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "canvas/GridString.h"
#include "canvas/GridTextureRenderer.h"
#include "FuzzEnvironment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string_view text(reinterpret_cast<const char*>(pData), pSize);
    std::string error;
    if (const auto grid = GridString::Read(text, error)) {
        // What reads must write back to a string that reads the same.
        std::string again;
        const auto reread = GridString::Read(GridString::Write(grid->largeur, grid->hauteur, grid->lstColors), again);
        if (!reread || reread->lstColors.size() != grid->lstColors.size()) __builtin_trap();
    }
    GridTextureRenderer::ReadGridString(text, error);
    return 0;
}
