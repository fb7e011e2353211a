/*
 * Stands in for the desktop's sharing: pictures pass through PictureEncoder, and a shared link is
 * remembered and written to the clipboard file.
 */
#include "platform/headless/HeadlessShareSheet.h"

#include <fstream>

#include "engine/Log.h"
#include "platform/sdl/PictureEncoder.h"

std::vector<std::uint8_t> HeadlessShareSheet::EncodeJpeg(const Texture& pPicture) {
    return PictureEncoder::EncodeJpeg(pPicture, PictureEncoder::DefaultJpegQuality);
}

std::shared_ptr<Texture> HeadlessShareSheet::DecodeJpeg(const std::vector<std::uint8_t>& pBytes) {
    return PictureEncoder::DecodeJpeg(pBytes);
}

IShareSheet::Outcome HeadlessShareSheet::ShareLink(const std::string& pUrl, const std::string&) {
    if (refuses) return Outcome::Failed;
    lstShared.push_back(pUrl);
    // Truncating leaves just the newest link in the file; a failed write is logged and the outcome
    // stays Copied.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << pUrl << "\n";
    if (!out) Log::Warning("HeadlessShareSheet: the clipboard file " + file.string() + " could not be written");
    return Outcome::Copied;
}
