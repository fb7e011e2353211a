/*
 * Hands picture encoding and decoding to the shared PictureEncoder and link sharing to the page,
 * whose integer answer becomes an Outcome.
 */
#include "platform/web/WebShareSheet.h"

#include "platform/sdl/PictureEncoder.h"
#include "platform/web/WebCalls.h"

std::vector<std::uint8_t> WebShareSheet::EncodeJpeg(const Texture& pPicture) {
    return PictureEncoder::EncodeJpeg(pPicture, PictureEncoder::DefaultJpegQuality);
}

std::shared_ptr<Texture> WebShareSheet::DecodeJpeg(const std::vector<std::uint8_t>& pBytes) {
    return PictureEncoder::DecodeJpeg(pBytes);
}

IShareSheet::Outcome WebShareSheet::ShareLink(const std::string& pUrl, const std::string& pTitle) {
    switch (tessary_share_link(pUrl.c_str(), pTitle.c_str())) {
    case 1: return Outcome::Shared;
    case 2: return Outcome::Copied;
    // Every answer but 1 and 2 counts as failed, 0 included.
    default: return Outcome::Failed;
    }
}
