#pragma once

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
};
