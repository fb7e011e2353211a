// tessary-server's check of a shared picture (JpegCheck) and the app's
// readers of the share-link answers. A JPEG the check takes starts and ends
// with its markers and has a size within the bounds; a link read from an
// answer is whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEnvironment.h"
#include "JpegCheck.h"
#include "account/ShareLinkService.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnvironment::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    const std::string bytes(reinterpret_cast<const char*>(pData), pSize);
    if (const auto size = JpegCheck::Read(bytes)) {
        const bool marked = bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                            static_cast<unsigned char>(bytes[1]) == 0xD8 &&
                            static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF &&
                            static_cast<unsigned char>(bytes.back()) == 0xD9;
        if (!marked || size->width < 1 || size->height < 1 || size->width > JpegCheck::maxSide ||
            size->height > JpegCheck::maxSide) {
            __builtin_trap();
        }
    }
    if (const auto link = ShareLinkService::ReadLink(bytes)) {
        if (link->id.size() > bytes.size() || link->url.size() > bytes.size()) __builtin_trap();
    }
    std::int64_t now = 0;
    if (const auto links = ShareLinkService::ReadLinks(bytes, now)) {
        for (const auto& link : *links) {
            if (link.imageUrl.size() > bytes.size()) __builtin_trap();
        }
    }
    return 0;
}
