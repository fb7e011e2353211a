// Sound banks are text assets; a damaged one must still leave the app playing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEnvironment.h"
#include "services/music/SoundBankReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string text(reinterpret_cast<const char*>(pData), pSize);
    SoundBankReader::Read(text, "fuzz");
    return 0;
}
