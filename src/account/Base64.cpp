/*
 * Turns bytes into Base64 text and back through a 32-bit group: Encode takes up to three bytes a
 * round, Decode gathers six bits a character and gives out a byte once eight are there.
 */
#include "account/Base64.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char pChar) {
    if (pChar >= 'A' && pChar <= 'Z') return pChar - 'A';
    if (pChar >= 'a' && pChar <= 'z') return pChar - 'a' + 26;
    if (pChar >= '0' && pChar <= '9') return pChar - '0' + 52;
    if (pChar == '+') return 62;
    if (pChar == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64::Encode(std::string_view pBytes) {
    std::string text;
    text.reserve((pBytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < pBytes.size(); at += 3) {
        const std::size_t count = pBytes.size() - at < 3 ? pBytes.size() - at : 3;
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            group = group << 8 | (i < count ? static_cast<unsigned char>(pBytes[at + i]) : 0u);
        }
        // A round of count bytes gives count + 1 letters, then '='. The single byte "M" (0x4D)
        // makes the group 0x4D0000, whose indexes 19 and 16 print "TQ==".
        for (std::size_t i = 0; i < 4; ++i) {
            text += i <= count ? kAlphabet[(group >> (18 - 6 * i)) & 0x3f] : '=';
        }
    }
    return text;
}

std::optional<std::string> Base64::Decode(std::string_view pText) {
    std::string bytes;
    std::uint32_t group = 0;
    int bits = 0;
    bool padded = false;
    for (const char c : pText) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        // After the first '=', blanks and further '=' may follow, but no more letters.
        if (c == '=') {
            padded = true;
            continue;
        }
        const int value = ValueOf(c);
        if (value < 0 || padded) return std::nullopt;
        // Bits already given out are shifted off the top; the 0xff mask below hides those still
        // there.
        group = group << 6 | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xff);
        }
    }
    // Six bits alone cannot end a group.
    if (bits >= 6) return std::nullopt;
    return bytes;
}
