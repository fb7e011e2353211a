#include "account/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string DeclaredEncoding(std::string_view pBytes) {
    if (pBytes.substr(0, 5) != "<?xml") return "";
    const std::string_view declaration = pBytes.substr(0, pBytes.find("?>"));
    const auto at = declaration.find("encoding");
    if (at == std::string_view::npos) return "";
    const auto open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos) return "";
    const auto close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return "";
    std::string name(declaration.substr(open + 1, close - open - 1));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

pugi::xml_encoding TextEncoding::Detect(std::string_view pBytes) {
    const auto starts = [pBytes](std::string_view pPrefix) { return pBytes.substr(0, pPrefix.size()) == pPrefix; };
    if (starts("\xFF\xFE") || starts(std::string_view("<\0", 2))) return pugi::encoding_utf16_le;
    if (starts("\xFE\xFF") || starts(std::string_view("\0<", 2))) return pugi::encoding_utf16_be;
    if (starts("\xEF\xBB\xBF")) return pugi::encoding_utf8;
    const std::string declared = DeclaredEncoding(pBytes);
    if (declared == "iso-8859-1" || declared == "latin1") return pugi::encoding_latin1;
    return pugi::encoding_utf8;
}

bool TextEncoding::IsValid(std::string_view pBytes, pugi::xml_encoding pEncoding) {
    switch (pEncoding) {
    case pugi::encoding_utf16_le: return IsValidUtf16(pBytes, true);
    case pugi::encoding_utf16_be: return IsValidUtf16(pBytes, false);
    case pugi::encoding_latin1: return true;
    default: return IsValidUtf8(pBytes);
    }
}

bool TextEncoding::IsValidUtf8(std::string_view pBytes) {
    std::size_t i = 0;
    const std::size_t size = pBytes.size();
    while (i < size) {
        const auto byte = static_cast<unsigned char>(pBytes[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
            code = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            code = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            code = byte & 0x07;
        } else {
            return false;
        }
        if (i + length > size) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(pBytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

bool TextEncoding::IsValidUtf16(std::string_view pBytes, bool pLittleEndian) {
    if (pBytes.size() % 2 != 0) return false;
    const auto unit = [pBytes, pLittleEndian](std::size_t pAt) {
        const auto first = static_cast<unsigned char>(pBytes[pAt]);
        const auto second = static_cast<unsigned char>(pBytes[pAt + 1]);
        return static_cast<char16_t>(pLittleEndian ? first | (second << 8) : (first << 8) | second);
    };
    for (std::size_t i = 0; i < pBytes.size(); i += 2) {
        const char16_t value = unit(i);
        if (value >= 0xDC00 && value <= 0xDFFF) return false;
        if (value >= 0xD800 && value <= 0xDBFF) {
            if (i + 2 >= pBytes.size()) return false;
            const char16_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            i += 2;
        }
    }
    return true;
}
