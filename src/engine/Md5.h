#pragma once

#include <string>
#include <string_view>

// The MD5 digest, for names derived from text (not for anything secret): the
// browser build has no crypto library to take it from.
class Md5 {
public:
    // Lower-case hexadecimal, 32 characters.
    static std::string HexDigest(std::string_view pBytes);
};
