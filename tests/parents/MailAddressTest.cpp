/*
 * Feeds a table of addresses to MailAddress::IsMailValid and compares each verdict with the
 * expected one. The table holds quoted names, bracketed IP hosts, non-Latin scripts and broken
 * UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parents/MailAddress.h"

TEST(MailAddressTest, AcceptsAndRefusesAddressesAsTheFormsDo) {
    struct Case {
        std::string address;
        bool valid;
    };
    // Several rows come in pairs around a limit: a last label of 17 letters passes, 18 fails, and
    // one letter is too short. The closing row's é is two bytes but one letter, so length counts
    // characters, not bytes.
    const std::vector<Case> cases{
        {"a@b.co", true},
        {"A@B.CO", true},
        {"parent.name+drawings@example.org", true},
        {"o'brien@mail.example.ie", true},
        {"x_y-z@sub.domain.example", true},
        {"\"quoted local\"@example.org", true},
        {"\"a@b\"@example.org", true},
        {"kid@[192.168.1.20]", true},
        {"a@b.abcdefghijklmnopq", true},
        {"a`b{c}|d~e@example.org", true},
        {"a..b@example.org", false},
        {"a.@example.org", false},
        {".a@example.org", false},
        {"a@b.c", false},
        {"a@b.abcdefghijklmnopqr", false},
        {"a@localhost", false},
        {"a@b.co\n", false},
        {"a@b.co ", false},
        {"\"\"@example.org", false},
        {"kid@[192.168.1]", false},
        {"kid@[1234.1.1.1]", false},
        {"a@@b.co", false},
        {"", false},
        {"no-at-sign.example.org", false},
        // Letters of any script, as a parent types them.
        {"josé@example.fr", true},
        {"JOSÉ@EXAMPLE.FR", true},
        {"élodie.müller@example.de", true},
        {"анна@пример.рф", true},
        {"zoë@exämple.com", true},
        {"李明@例子.中国", true},
        {"josé.@example.fr", false},
        {"é..a@example.fr", false},
        {"😀@example.org", false},
        {"jose\xC3@example.fr", false},
        {"a@b.co\xC2\xA0", false},
        {"a@b.\xC3\xA9", false},
    };
    // The quotes make a trailing space or line break visible in a failure, and EXPECT_EQ lets the
    // remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(MailAddress::IsMailValid(c.address), c.valid) << "\"" << c.address << "\"";
}
