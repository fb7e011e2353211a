/*
 * Takes web addresses apart by plain text search and decides which may be used: https to any host,
 * http only to this machine. Scheme and Host return lower case, so IsAllowed can compare exactly,
 * and an empty string when the part is missing or unusable.
 */
#include "engine/platform/HttpUrl.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string_view pText) {
    std::string lower(pText);
    // Takes unsigned char because std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

}  // namespace

std::string HttpUrl::Scheme(std::string_view pUrl) {
    const std::size_t colon = pUrl.find("://");
    if (colon == std::string_view::npos) return "";
    const std::string scheme = Lower(pUrl.substr(0, colon));
    return scheme == "https" || scheme == "http" ? scheme : "";
}

std::string HttpUrl::Host(std::string_view pUrl) {
    const std::size_t colon = pUrl.find("://");
    if (colon == std::string_view::npos) return "";
    std::string_view rest = pUrl.substr(colon + 3);
    // Cut before looking for '@', so that one in the path or query is not taken for the end of the
    // user part.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // An IPv6 host contains colons, so it is read up to its bracket, not up to the port:
    // "[::1]:80" gives "::1".
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        return close == std::string_view::npos ? "" : Lower(rest.substr(1, close - 1));
    }
    return Lower(rest.substr(0, rest.find(':')));
}

bool HttpUrl::IsLoopbackHost(const std::string& pHost) {
    if (pHost == "localhost" || pHost == "::1") return true;
    // True unless the text begins with "127.".
    if (pHost.rfind("127.", 0) != 0) return false;
    // Only a dotted address, not a name that starts like one.
    return std::all_of(pHost.begin(), pHost.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

bool HttpUrl::IsAllowed(std::string_view pUrl) {
    const std::string scheme = Scheme(pUrl);
    const std::string host = Host(pUrl);
    if (host.empty()) return false;
    return scheme == "https" || (scheme == "http" && IsLoopbackHost(host));
}

// Without a '?' the whole text is returned; with one, a fragment behind it goes too.
std::string HttpUrl::WithoutQuery(std::string_view pUrl) { return std::string(pUrl.substr(0, pUrl.find('?'))); }
