/*
 * Walks a JPEG from segment to segment by their stated lengths and keeps the size from the one
 * frame header allowed before the scan. Byte and Word check no bounds, so Read has to before it
 * uses them.
 */
#include "JpegCheck.h"

#include <cstdint>

namespace {

unsigned Byte(std::string_view pBytes, std::size_t pAt) { return static_cast<std::uint8_t>(pBytes[pAt]); }

unsigned Word(std::string_view pBytes, std::size_t pAt) { return Byte(pBytes, pAt) << 8 | Byte(pBytes, pAt + 1); }

// Start-of-frame markers (C0-CF) but the Huffman (C4), arithmetic (CC) tables and JPG (C8).
bool IsFrameHeader(unsigned pMarker) {
    return pMarker >= 0xC0 && pMarker <= 0xCF && pMarker != 0xC4 && pMarker != 0xC8 && pMarker != 0xCC;
}

}  // namespace

std::optional<JpegCheck::Size> JpegCheck::Read(std::string_view pBytes) {
    const std::size_t size = pBytes.size();
    if (size < 4 || Byte(pBytes, 0) != 0xFF || Byte(pBytes, 1) != 0xD8) return std::nullopt;
    if (Byte(pBytes, size - 2) != 0xFF || Byte(pBytes, size - 1) != 0xD9) return std::nullopt;
    std::optional<Size> frame;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (Byte(pBytes, at) != 0xFF) return std::nullopt;
        unsigned marker = Byte(pBytes, at + 1);
        // Fill bytes before a marker.
        while (marker == 0xFF && at + 2 < size) marker = Byte(pBytes, ++at + 1);
        if (marker == 0xDA) return frame;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x00) return std::nullopt;
        // This read stays inside the data: the last two bytes are FF D9, so fill that runs to the
        // end meets D9 and is refused above.
        const unsigned length = Word(pBytes, at + 2);
        if (length < 2 || at + 2 + length > size) return std::nullopt;
        if (IsFrameHeader(marker)) {
            if (length < 8 || frame) return std::nullopt;
            // After the marker and length (4 bytes) and one precision byte come the height, then
            // the width: 04 B0 at at + 5 is a height of 1200.
            Size read{static_cast<int>(Word(pBytes, at + 7)), static_cast<int>(Word(pBytes, at + 5))};
            if (read.width < 1 || read.height < 1 || read.width > maxSide || read.height > maxSide) return std::nullopt;
            frame = read;
        }
        at += 2 + length;
    }
    return std::nullopt;
}
