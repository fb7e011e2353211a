/*
 * Accepts an address by its prefix alone, after ruling out control characters; what follows the
 * scheme is not parsed.
 */
#include "engine/platform/UrlPolicy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 4> kAllowedSchemes{"http://", "https://", "mailto:", "market://"};

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string LoweredPrefix(const std::string& pText, std::size_t pLength) {
    std::string out = pText.substr(0, pLength);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

bool UrlPolicy::IsAllowed(const std::string& pUrl) {
    const bool hasControl = std::any_of(pUrl.begin(), pUrl.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
    if (hasControl) return false;
    return std::any_of(kAllowedSchemes.begin(), kAllowedSchemes.end(), [&](std::string_view scheme) {
        return pUrl.size() > scheme.size() && LoweredPrefix(pUrl, scheme.size()) == scheme;
    });
}
