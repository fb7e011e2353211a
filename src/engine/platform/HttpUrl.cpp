/*
 * Picks the scheme and host out of a URL by plain text search and decides from them whether a
 * request may go out. IsAllowed combines Scheme and Host, and AgreesWith also compares them with
 * what a transport's parser read. Parts that cannot be read come back empty, which the checks
 * treat as a refusal.
 */
#include "engine/platform/HttpUrl.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string_view pText) {
    std::string lower(pText);
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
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
    // Cut before the search for '@', so that one in the path or query is not taken for the end of
    // user info.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // Parsers differ on these (a browser reads "\\" as "/", "%2e" as "."):
    // no host is read from such an address, so it is refused.
    if (rest.find_first_of("\\%") != std::string_view::npos ||
        std::any_of(rest.begin(), rest.end(), [](unsigned char c) { return c <= ' ' || c >= 0x7F; })) {
        return "";
    }
    // The last '@' counts: "a@b@c" leaves "c".
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        // Colons inside brackets belong to the address, so "[::1]:80" gives "::1"; an unclosed
        // bracket gives no host.
        return close == std::string_view::npos ? "" : Lower(rest.substr(1, close - 1));
    }
    return Lower(rest.substr(0, rest.find(':')));
}

bool HttpUrl::IsLoopbackHost(const std::string& pHost) {
    if (pHost == "localhost" || pHost == "::1") return true;
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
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

bool HttpUrl::AgreesWith(std::string_view pUrl, std::string pScheme, std::string pHost) {
    // Host returns IPv6 addresses without brackets, so they come off here before the comparison.
    if (pHost.size() >= 2 && pHost.front() == '[' && pHost.back() == ']') pHost = pHost.substr(1, pHost.size() - 2);
    // "127.0.0.1." is the address 127.0.0.1 to one parser, kept as written by another.
    auto withoutFinalDot = [](std::string pName) {
        if (!pName.empty() && pName.back() == '.') pName.pop_back();
        return pName;
    };
    return IsAllowed(pUrl) && Lower(pScheme) == Scheme(pUrl) && withoutFinalDot(Lower(pHost)) == withoutFinalDot(Host(pUrl));
}

// Without a '?' the whole URL is returned, as find gives npos.
std::string HttpUrl::WithoutQuery(std::string_view pUrl) { return std::string(pUrl.substr(0, pUrl.find('?'))); }
