#pragma once

#include <string>

struct HttpRequest;

// The client's address behind a balancer. Only the balancer named by
// --trusted-proxy is believed: it sets X-Forwarded-For itself (HAProxy:
// `http-request set-header X-Forwarded-For %[src]`), so the last address of
// the header is the one it saw. From any other peer, or when the header holds
// no address, the peer's own address counts.
class ForwardedFor {
public:
    static std::string ClientAddress(const HttpRequest& pRequest, const std::string& pTrustedProxy);
};
