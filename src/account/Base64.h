#pragma once

#include <optional>
#include <string>
#include <string_view>

// Standard Base64 with padding, as the request stores keep request bodies.
class Base64 {
public:
    static std::string Encode(std::string_view pBytes);
    // None for text that is not Base64 (blanks and line breaks are skipped).
    static std::optional<std::string> Decode(std::string_view pText);
};
