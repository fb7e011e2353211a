/*
 * Picks the address a request counts under: the peer's own, or, when the peer is the trusted
 * proxy, the last entry of its X-Forwarded-For header.
 */
#include "ForwardedFor.h"

#include <arpa/inet.h>

#include "HttpRequest.h"

namespace {

std::string Trimmed(const std::string& pText) {
    const auto first = pText.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return pText.substr(first, pText.find_last_not_of(" \t") - first + 1);
}

bool IsAddress(const std::string& pText) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, pText.c_str(), bytes) == 1 || inet_pton(AF_INET6, pText.c_str(), bytes) == 1;
}

}  // namespace

std::string ForwardedFor::ClientAddress(const HttpRequest& pRequest, const std::string& pTrustedProxy) {
    // Compared as text, so the proxy must be written just as remoteAddress spells it.
    if (pTrustedProxy.empty() || pRequest.remoteAddress != pTrustedProxy) return pRequest.remoteAddress;
    const std::string header = pRequest.Header("x-forwarded-for");
    const auto comma = header.rfind(',');
    std::string last = Trimmed(comma == std::string::npos ? header : header.substr(comma + 1));
    if (last.rfind("::ffff:", 0) == 0) last = last.substr(7);
    return IsAddress(last) ? last : pRequest.remoteAddress;
}
