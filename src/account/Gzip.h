#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// gzip bodies for the server: a family's chain of drawings shrinks to a
// fraction of its size.
class Gzip {
public:
    // Bodies smaller than this are sent as they are.
    static constexpr std::size_t kMinBytes = 4096;

    static std::string Compress(std::string_view pBytes);
    // None for bytes that are not gzip or inflate past pMaxBytes.
    static std::optional<std::string> Decompress(std::string_view pBytes, std::size_t pMaxBytes);
};
