/*
 * Saves through the shared JPEG writer; a failed save returns false and leaves lstSaved unchanged.
 */
#include "platform/headless/HeadlessGallery.h"

#include "platform/sdl/JpegGalleryWriter.h"

bool HeadlessGallery::SavePicture(const Texture& pPicture, const std::string& pFileName) {
    auto saved = JpegGalleryWriter::Save(pPicture, folder, pFileName);
    if (saved) lstSaved.push_back(*saved);
    return saved.has_value();
}
