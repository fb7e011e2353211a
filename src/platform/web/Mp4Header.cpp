/*
 * Finds a video's picture size by walking the nested boxes of an MP4 file, reading headers and
 * skipping other contents. PictureSize opens the file and FindPictureSize descends by recursion
 * until a track has a nonzero size. The outputs are written only on success.
 */
#include "platform/web/Mp4Header.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {
// The first byte is the most significant: 00 00 01 02 gives 258. At most eight bytes fit.
std::uint64_t BigEndian(const unsigned char* pBytes, int pCount) {
    std::uint64_t value = 0;
    for (int i = 0; i < pCount; ++i) value = (value << 8) | pBytes[i];
    return value;
}

// Walks the boxes between the stream's place and pEnd, into the movie and its tracks.
bool FindPictureSize(std::ifstream& pIn, std::uint64_t pEnd, int& pWidth, int& pHeight) {
    std::uint64_t start = static_cast<std::uint64_t>(pIn.tellg());
    while (start + 8 <= pEnd) {
        unsigned char header[16];
        if (!pIn.read(reinterpret_cast<char*>(header), 8)) return false;
        std::uint64_t size = BigEndian(header, 4);
        std::uint64_t headerSize = 8;
        // Size 1 means a 64-bit size follows the type; size 0 means the box runs to the end.
        if (size == 1) {
            if (!pIn.read(reinterpret_cast<char*>(header + 8), 8)) return false;
            size = BigEndian(header + 8, 8);
            headerSize = 16;
        } else if (size == 0) {
            size = pEnd - start;
        }
        // A size below the header's would send the next step back into this same box.
        if (size < headerSize || start + size > pEnd) return false;
        const char* type = reinterpret_cast<const char*>(header + 4);
        if (std::memcmp(type, "moov", 4) == 0 || std::memcmp(type, "trak", 4) == 0) {
            if (FindPictureSize(pIn, start + size, pWidth, pHeight)) return true;
        } else if (std::memcmp(type, "tkhd", 4) == 0 && size >= headerSize + 84) {
            // The track's width and height close the box, as 16.16 fixed-point numbers.
            unsigned char dimensions[8];
            pIn.seekg(static_cast<std::streamoff>(start + size - 8));
            if (!pIn.read(reinterpret_cast<char*>(dimensions), 8)) return false;
            // The upper 16 bits hold the whole pixels: 05 00 00 00 gives 1280.
            const int width = static_cast<int>(BigEndian(dimensions, 4) >> 16);
            const int height = static_cast<int>(BigEndian(dimensions + 4, 4) >> 16);
            // A track without a picture, such as sound, declares zero here, so the search goes on.
            if (width > 0 && height > 0) {
                pWidth = width;
                pHeight = height;
                return true;
            }
        }
        start += size;
        // Seeks from the box's start because the stream may have stopped anywhere inside it.
        pIn.seekg(static_cast<std::streamoff>(start));
    }
    return false;
}
}  // namespace

bool Mp4Header::PictureSize(const std::filesystem::path& pFile, int& pWidth, int& pHeight, std::string& pError) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(pFile, error);
    std::ifstream in(pFile, std::ios::binary);
    if (error || !in) {
        pError = "no such file";
        return false;
    }
    if (!FindPictureSize(in, length, pWidth, pHeight)) {
        pError = "no picture track in its header";
        return false;
    }
    return true;
}
