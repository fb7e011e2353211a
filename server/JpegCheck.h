#pragma once

#include <optional>
#include <string_view>

// Whether bytes are a whole JPEG picture a browser will show: the start
// marker, well-formed segments up to the scan, a frame header with a size
// within bounds, and the end marker last. Nothing is decoded.
class JpegCheck {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    static constexpr int maxSide = 8192;

    // The picture's size, or none when the bytes are not such a JPEG.
    static std::optional<Size> Read(std::string_view pBytes);
};
