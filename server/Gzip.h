#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// gzip bodies both ways: requests that come compressed, answers that go so.
class Gzip {
public:
    enum class Outcome { Done, TooLarge, Damaged };

    // Inflates pData into pOut; stops with TooLarge once more than pLimit
    // bytes would come out, so a small bomb costs no more than the limit.
    static Outcome Inflate(std::string_view pData, std::size_t pLimit, std::string& pOut);
    static std::string Deflate(std::string_view pData);
    // Text, JSON, scripts, WebAssembly, SVG: what shrinks enough to be worth
    // compressing per answer.
    static bool Worthwhile(const std::string& pContentType);
};
