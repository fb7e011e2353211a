/*
 * Packs text with Gzip::Compress and unpacks it under a size cap, checking the outcome and what is
 * left in the output string. The inputs run from whole streams through cut, altered and foreign
 * bytes to one that would grow far beyond its cap. The last test checks which content types are
 * worth packing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/Gzip.h"

namespace {
// Makes 2000 entries of 20 characters, 40,000 bytes in all, that repeat every seven entries; the
// tenfold shrinking checked below depends on that repetition.
std::string Chain() {
    std::string chain;
    for (int i = 0; i < 2000; ++i) chain += "0|8|6|1,0,0|0,0,1|" + std::to_string(i % 7) + ",";
    return chain;
}
}  // namespace

TEST(Gzip, ABodyGoesAndComesBackAndABombIsRefused) {
    const std::string chain = Chain();
    const std::string packed = Gzip::Compress(chain);
    EXPECT_LT(packed.size() * 10, chain.size());
    std::string out;
    // The cap is inclusive: a body of exactly that size passes, and one byte less gives TooLarge.
    EXPECT_EQ(Gzip::Decompress(packed, chain.size(), out), Gzip::Outcome::Done);
    EXPECT_EQ(out, chain);
    EXPECT_EQ(Gzip::Decompress(packed, chain.size() - 1, out), Gzip::Outcome::TooLarge);
    EXPECT_EQ(Gzip::Decompress("not gzip at all", 1000, out), Gzip::Outcome::Damaged);
    // A bomb: 64 MiB of zeros in a few kilobytes, stopped at the cap.
    const std::string bomb = Gzip::Compress(std::string(64u * 1024u * 1024u, '0'), Gzip::kFastLevel);
    // 67,108,864 bytes must pack into fewer than 524,288, a ratio above 128 to 1, so the size of
    // the packed input says little about what it unpacks to.
    EXPECT_LT(bomb.size(), 512u * 1024u);
    EXPECT_EQ(Gzip::Decompress(bomb, 1024 * 1024, out), Gzip::Outcome::TooLarge);
    // No part of the refused body is handed over, not even the bytes that fitted under the cap.
    EXPECT_TRUE(out.empty());
}

// Both levels make streams the other side reads back; each damage is told as such.
TEST(Gzip, EveryBodyIsReadBackOrToldForWhatItIs) {
    const std::string chain = Chain();
    const std::string small = Gzip::Compress(chain);
    const std::string fast = Gzip::Compress(chain, Gzip::kFastLevel);
    const std::string empty = Gzip::Compress("");
    // Even an empty body has a gzip header and trailer. That is why it unpacks under a cap of 0,
    // while no bytes at all count as damaged.
    EXPECT_FALSE(empty.empty());
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t cap;
        Gzip::Outcome outcome;
        std::string expected;
    };
    // A gzip stream ends in 8 bytes, a CRC-32 and the length, 4 each. Cutting 4 bytes loses the
    // length, and overwriting 8 spoils both though the packed data is whole.
    const std::vector<Case> cases{
        {"small level", small, chain.size(), Gzip::Outcome::Done, chain},
        {"fast level", fast, chain.size(), Gzip::Outcome::Done, chain},
        {"nothing packed", empty, 0, Gzip::Outcome::Done, ""},
        {"one byte over the cap", fast, chain.size() - 1, Gzip::Outcome::TooLarge, ""},
        {"cut in the middle", small.substr(0, small.size() / 2), chain.size(), Gzip::Outcome::Damaged, ""},
        {"cut before its check", small.substr(0, small.size() - 4), chain.size(), Gzip::Outcome::Damaged, ""},
        {"bytes after its end", small + "tail", chain.size(), Gzip::Outcome::Damaged, ""},
        {"a damaged check", small.substr(0, small.size() - 8) + std::string(8, '\x01'), chain.size(), Gzip::Outcome::Damaged, ""},
        {"no bytes at all", "", 1000, Gzip::Outcome::Damaged, ""},
        {"plain text", chain, chain.size(), Gzip::Outcome::Damaged, ""},
    };
    for (const Case& c : cases) {
        // Starts out filled, so a failing call has to clear it and not merely leave it alone.
        std::string out = "left over";
        EXPECT_EQ(Gzip::Decompress(c.bytes, c.cap, out), c.outcome) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(Gzip, OnlyAnswersThatShrinkAreWorthCompressing) {
    for (const char* type : {"text/html; charset=utf-8", "application/json", "text/javascript", "application/wasm", "image/svg+xml",
                             "application/xml"}) {
        EXPECT_TRUE(Gzip::Worthwhile(type)) << type;
    }
    // An empty type is not compressed: only types known to shrink are.
    for (const char* type : {"image/jpeg", "image/png", "application/octet-stream", "font/woff2", ""}) EXPECT_FALSE(Gzip::Worthwhile(type)) << type;
}
