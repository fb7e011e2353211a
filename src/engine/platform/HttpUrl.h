#pragma once

#include <string>
#include <string_view>

// The parts of an http(s) URL the transport's rules look at.
class HttpUrl {
public:
    // "https" or "http" in lower case; empty for anything else.
    static std::string Scheme(std::string_view pUrl);
    // The host without brackets, user info or port, in lower case.
    static std::string Host(std::string_view pUrl);
    // 127.0.0.0/8, ::1 or "localhost".
    static bool IsLoopbackHost(const std::string& pHost);
    // https anywhere, plain http only to the loopback.
    static bool IsAllowed(std::string_view pUrl);
    // The URL without its query, so that a logged URL never carries a token.
    static std::string WithoutQuery(std::string_view pUrl);
};
