// Replay scripts are written by hand and given on the command line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzEnvironment.h"
#include "app/ReplayScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string_view text(reinterpret_cast<const char*>(pData), pSize);
    ReplayScript::Parse(text);
    return 0;
}
