#pragma once

#include <string>
#include <string_view>

// The parts of an http(s) URL the transport's rules look at.
class HttpUrl {
public:
    // "https" or "http" in lower case; empty for anything else.
    static std::string Scheme(std::string_view pUrl);
    // The host without brackets, user info or port, in lower case; empty
    // where parsers could read another host (a backslash, a percent sign, a
    // space or a control character before the path).
    static std::string Host(std::string_view pUrl);
    // 127.0.0.0/8, ::1 or "localhost".
    static bool IsLoopbackHost(const std::string& pHost);
    // https anywhere, plain http only to the loopback. The transports ask
    // their own parser too (AgreesWith): what they connect to is what counts.
    static bool IsAllowed(std::string_view pUrl);
    // Whether the scheme and host a transport's parser read from pUrl (host
    // with or without brackets, any case) are allowed and the ones read here.
    static bool AgreesWith(std::string_view pUrl, std::string pScheme, std::string pHost);
    // The URL without its query, so that a logged URL never carries a token.
    static std::string WithoutQuery(std::string_view pUrl);
};
