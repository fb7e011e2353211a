#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

// The encoding of an XML file's bytes and a strict check of them: the
// parser itself would quietly change what is not valid (a Latin-1 "é" in a
// file without declaration, half a UTF-16 surrogate pair).
class TextEncoding {
public:
    // From the byte-order mark, else the pattern of the first characters,
    // else the declaration ("ISO-8859-1" and "latin1" are Latin-1); UTF-8 otherwise.
    static pugi::xml_encoding Detect(std::string_view pBytes);
    static bool IsValid(std::string_view pBytes, pugi::xml_encoding pEncoding);

    static bool IsValidUtf8(std::string_view pBytes);
    static bool IsValidUtf16(std::string_view pBytes, bool pLittleEndian);

    // The UTF-8 form of UTF-16 little-endian bytes, written to pOut, which
    // holds at least 3 bytes per unit; its length, or none (pOut then holds
    // garbage) when the bytes are not valid UTF-16: an odd count, a lone
    // surrogate. A byte-order mark is converted like any character.
    static std::optional<std::size_t> Utf16LeToUtf8(std::string_view pBytes, char* pOut);

    // The same on units pUnits of UTF-16 LE at pIn, which may lie in the same
    // buffer as pOut, after it: converting in place stops (roomRanOut) before a
    // character whose UTF-8 would overwrite units not yet read, and says how
    // far it came so that the rest can go elsewhere.
    struct Conversion {
        bool valid = true;
        bool roomRanOut = false;
        std::size_t unitsRead = 0;
        std::size_t written = 0;
    };
    static Conversion ConvertUtf16Le(const char* pIn, std::size_t pUnits, char* pOut, bool pInPlace);
};
