#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Texture.h"

// PNG and JPEG files of a texture, for the tools and the picture export.
// Textures keep their rows from the bottom; the files hold the top row first.
// Every failure is logged and reported through the result; nothing throws.
class PictureEncoder {
public:
    // Colour edges stay crisp: JPEGs keep full-resolution colour (no chroma subsampling).
    static constexpr int DefaultJpegQuality = 90;

    static std::vector<std::uint8_t> EncodePng(const Texture& pPicture);
    // pQuality 1..100; empty on failure.
    static std::vector<std::uint8_t> EncodeJpeg(const Texture& pPicture, int pQuality);

    // The file appears whole or not at all: written beside, then moved in place.
    static bool WritePng(const Texture& pPicture, const std::filesystem::path& pPath);
    static bool WriteJpeg(const Texture& pPicture, const std::filesystem::path& pPath, int pQuality);

    // Reading back, for checking what was written; RGB textures, nullptr on failure.
    static std::shared_ptr<Texture> DecodePng(const std::vector<std::uint8_t>& pBytes);
    static std::shared_ptr<Texture> DecodeJpeg(const std::vector<std::uint8_t>& pBytes);

private:
    static bool WriteFile(const std::vector<std::uint8_t>& pBytes, const std::filesystem::path& pPath);
    static bool IsDecodableSize(long long pWidth, long long pHeight);
};
