/*
 * Turns a picture into a new gallery file: makes the folder, picks a free name and lets
 * PictureEncoder write the JPEG, stopping at the first step that fails.
 */
#include "platform/sdl/JpegGalleryWriter.h"

#include <system_error>

#include "engine/Log.h"
#include "platform/sdl/PictureEncoder.h"

namespace fs = std::filesystem;

fs::path JpegGalleryWriter::FreePath(const fs::path& pFolder, const std::string& pFileName) {
    fs::path candidate = pFolder / (pFileName + ".jpg");
    std::error_code error;
    // With "cat.jpg" and "cat 2.jpg" present the result is "cat 3.jpg". A path that cannot be
    // examined ends the search too.
    for (int n = 2; fs::exists(candidate, error); ++n) candidate = pFolder / (pFileName + " " + std::to_string(n) + ".jpg");
    return candidate;
}

std::optional<fs::path> JpegGalleryWriter::Save(const Texture& pPicture, const fs::path& pFolder, const std::string& pFileName) {
    std::error_code error;
    // A folder that already exists is no error.
    fs::create_directories(pFolder, error);
    if (error) {
        Log::Error("Gallery: cannot make the folder " + pFolder.string() + ": " + error.message());
        return std::nullopt;
    }
    const fs::path path = FreePath(pFolder, pFileName);
    if (!PictureEncoder::WriteJpeg(pPicture, path, quality)) {
        Log::Error("Gallery: the picture " + path.string() + " could not be written");
        return std::nullopt;
    }
    Log::Info("Gallery: saved " + path.string());
    return path;
}
