#pragma once

#include <filesystem>
#include <optional>
#include <string>

class Texture;

// Writes exported pictures as JPEG files into a gallery folder, never over an
// existing file: a name already taken gets " 2", " 3" ... before ".jpg".
class JpegGalleryWriter {
public:
    static constexpr int quality = 92;

    // The file written, or none (logged) when the folder or the file cannot be made.
    static std::optional<std::filesystem::path> Save(const Texture& pPicture, const std::filesystem::path& pFolder,
                                                     const std::string& pFileName);
    // The first free "name.jpg", "name 2.jpg" ... in the folder.
    static std::filesystem::path FreePath(const std::filesystem::path& pFolder, const std::string& pFileName);
};
