#include "platform/web/WebGallery.h"

#include <filesystem>

#include "platform/sdl/JpegGalleryWriter.h"
#include "platform/web/WebCalls.h"

bool WebGallery::SavePicture(const Texture& pPicture, const std::string& pFileName) {
    // Outside the stored data folder: the picture leaves through the download.
    const auto written = JpegGalleryWriter::Save(pPicture, "/tmp/export", pFileName);
    if (!written) return false;
    tessary_offer_download(written->c_str(), written->filename().c_str());
    std::error_code error;
    std::filesystem::remove(*written, error);
    return true;
}
