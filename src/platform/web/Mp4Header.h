#pragma once

#include <filesystem>
#include <string>

// What an MP4 file declares about its picture, read from its boxes before the
// browser has opened it: the player's texture must have its size at once.
class Mp4Header {
public:
    // The size in the header of its first track with a picture; false with
    // the reason in pError when the file cannot be read or declares none.
    static bool PictureSize(const std::filesystem::path& pFile, int& pWidth, int& pHeight, std::string& pError);
};
