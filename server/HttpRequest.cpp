/*
 * Looks up headers and form parameters of a request that was already read. Parameters are not
 * parsed beforehand: each lookup scans the query and then, for a form post, the body, decoding as
 * it goes. Accepts reads the Accept-Encoding list in the same piecewise way.
 */
#include "HttpRequest.h"

#include <optional>
#include <string_view>

namespace {

int HexValue(char pDigit) {
    if (pDigit >= '0' && pDigit <= '9') return pDigit - '0';
    if (pDigit >= 'a' && pDigit <= 'f') return pDigit - 'a' + 10;
    if (pDigit >= 'A' && pDigit <= 'F') return pDigit - 'A' + 10;
    return -1;
}

std::string FormDecoded(std::string_view pText) {
    std::string out;
    for (std::size_t i = 0; i < pText.size(); ++i) {
        if (pText[i] == '+') {
            out += ' ';
        } else if (pText[i] == '%' && i + 2 < pText.size() && HexValue(pText[i + 1]) >= 0 && HexValue(pText[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(pText[i + 1]) * 16 + HexValue(pText[i + 2]));
            i += 2;
        } else {
            out += pText[i];
        }
    }
    return out;
}

// Splits before decoding, so an encoded "%26" or "%3D" stays part of a name or value. The first
// match wins: in "a=1&a=2&b", "a" gives "1", "b" gives an empty string, and "c" gives none.
std::optional<std::string> ParamOf(std::string_view pText, const std::string& pName) {
    while (!pText.empty()) {
        const auto end = pText.find('&');
        const std::string_view pair = pText.substr(0, end);
        const auto equals = pair.find('=');
        if (FormDecoded(pair.substr(0, equals)) == pName) {
            return equals == std::string_view::npos ? std::string() : FormDecoded(pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) break;
        pText.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}  // namespace

std::string HttpRequest::Header(const std::string& pLowerName) const {
    const auto found = headers.find(pLowerName);
    return found == headers.end() ? "" : found->second;
}

std::string HttpRequest::Param(const std::string& pName) const {
    // A parameter found in the query hides one of the same name in the body, even when its value
    // is empty.
    if (auto value = ParamOf(query, pName)) return *value;
    if (Header("content-type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        if (auto value = ParamOf(body, pName)) return *value;
    }
    return "";
}

// Tells a parameter sent empty from one not sent, which Param answers alike.
bool HttpRequest::HasParam(const std::string& pName) const {
    return ParamOf(query, pName).has_value() ||
           (Header("content-type").rfind("application/x-www-form-urlencoded", 0) == 0 &&
            ParamOf(body, pName).has_value());
}

// "gzip", "gzip;q=0.5" take it; "gzip;q=0" refuses it.
bool HttpRequest::Accepts(const std::string& pCoding) const {
    // Views the stored header itself; the string returned by Header would be gone after this
    // statement.
    std::string_view text = headers.count("accept-encoding") ? std::string_view(headers.at("accept-encoding")) : "";
    while (!text.empty()) {
        const auto end = text.find(',');
        std::string_view item = text.substr(0, end);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        const auto semicolon = item.find(';');
        std::string_view name = item.substr(0, semicolon);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name == pCoding || name == "*") {
            const auto q = item.find("q=");
            if (q == std::string_view::npos) return true;
            const std::string_view weight = item.substr(q + 2);
            // A weight made of zeros and dots alone is zero: "0.000" refuses, while "0.5" is
            // accepted for its 5.
            return weight.find_first_not_of("0. ") != std::string_view::npos;
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return false;
}
