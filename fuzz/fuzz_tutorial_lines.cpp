// The tutorial file: packaged, or written by the editor and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEnvironment.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialDataLoading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string text(reinterpret_cast<const char*>(pData), pSize);
    for (const std::string& line : TutorialDataLoading::SplitLines(text)) {
        // A line the loader hands out must make a tutorial that writes a valid line again.
        const TutoData tutorial(line);
        if (TutoData::LineError(tutorial.ToString())) __builtin_trap();
    }
    return 0;
}
