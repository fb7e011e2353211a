#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the readers of settings, records, grids and tables.
class Strings {
public:
    // The parts of pText between the separators, empty ones kept: never fewer than one.
    static std::vector<std::string_view> Split(std::string_view pText, char pSeparator) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (std::size_t at = pText.find(pSeparator); at != std::string_view::npos; at = pText.find(pSeparator, start)) {
            parts.push_back(pText.substr(start, at - start));
            start = at + 1;
        }
        parts.push_back(pText.substr(start));
        return parts;
    }

    // pText without the spaces, tabs and line ends around it.
    static std::string_view Trim(std::string_view pText) {
        constexpr std::string_view blanks = " \t\r\n";
        const auto first = pText.find_first_not_of(blanks);
        if (first == std::string_view::npos) return {};
        return pText.substr(first, pText.find_last_not_of(blanks) - first + 1);
    }

    // pText with its ASCII letters in lower case (language codes, addresses).
    static std::string ToLowerAscii(std::string pText) {
        for (char& c : pText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return pText;
    }

    // pText with every pFrom replaced by pTo (placeholders of translated lines).
    static std::string ReplaceAll(std::string pText, std::string_view pFrom, std::string_view pTo) {
        if (pFrom.empty()) return pText;
        for (std::size_t at = pText.find(pFrom); at != std::string::npos; at = pText.find(pFrom, at + pTo.size())) {
            pText.replace(at, pFrom.size(), pTo);
        }
        return pText;
    }
};
