#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// gzip bodies both ways, for the app and tessary-server alike: a family's
// chain of drawings shrinks to a fraction of its size, and a compressed body
// never costs more memory than the cap its reader sets.
class Gzip {
public:
    enum class Outcome { Done, TooLarge, Damaged };

    // Request bodies smaller than this are sent as they are.
    static constexpr std::size_t kMinBytes = 4096;
    // zlib's levels: a body sent once is made small, an answer made per request fast.
    static constexpr int kSmallLevel = 6;
    static constexpr int kFastLevel = 1;

    // Empty only where zlib fails: even no bytes make a gzip stream.
    static std::string Compress(std::string_view pBytes, int pLevel = kSmallLevel);
    // Inflates pBytes into pOut: TooLarge as soon as more than pMaxBytes would
    // come out, Damaged for anything but one whole gzip stream.
    static Outcome Decompress(std::string_view pBytes, std::size_t pMaxBytes, std::string& pOut);
    // Text, JSON, scripts, WebAssembly, SVG, XML: what shrinks enough to be
    // worth compressing per answer.
    static bool Worthwhile(const std::string& pContentType);
};
