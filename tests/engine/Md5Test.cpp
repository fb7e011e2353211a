/*
 * Compares the hex digests of short, long and block-edge inputs with known MD5 values.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Md5.h"

// Padding adds at least one byte plus an eight-byte length, so 55 bytes just fill a 64-byte block
// while 56 spill into a second.
TEST(Md5, DigestsMatchTheStandardsTestSuite) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // 55 and 56 bytes: the padding's two sides of one block.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
    };
    // The length printed on failure identifies the case.
    for (const auto& [text, digest] : cases) EXPECT_EQ(Md5::HexDigest(text), digest) << text.size();
}
