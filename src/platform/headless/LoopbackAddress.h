#pragma once

#include <string>

// Addresses that stay on this machine: HTTP to 127.0.0.0/8, localhost or [::1].
class LoopbackAddress {
public:
    LoopbackAddress() = delete;
    static bool IsLoopbackHttp(const std::string& pUrl);
};
