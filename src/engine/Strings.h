#pragma once

#include <string_view>

// Text helpers shared by the readers of settings, records and grids.
class Strings {
public:
    // pText without the spaces, tabs and line ends around it.
    static std::string_view Trim(std::string_view pText) {
        constexpr std::string_view blanks = " \t\r\n";
        const auto first = pText.find_first_not_of(blanks);
        if (first == std::string_view::npos) return {};
        return pText.substr(first, pText.find_last_not_of(blanks) - first + 1);
    }
};
