/*
 * Checks NameFold against one table of name pairs, each with a verdict on whether the two count as
 * the same kid. The pairs go through Same in both orders. Their first names also go through Key
 * twice, since a key must be its own key.
 */
#include <gtest/gtest.h>

#include <string>

#include "account/NameFold.h"

namespace {

struct NamePair {
    const char* one;
    const char* other;
    bool same;
};

// Two names a parent could type for kids: the same kid or two kids.
const NamePair kPairs[] = {
    {"Anna", "ANNA", true},
    {"  Anna\t", "anna", true},
    {"Анна", "анна", true},
    {"АННА", "Анна", true},
    {"Straße", "STRASSE", true},
    {"Straße", "strasse", true},
    {"İpek", "i\u0307pek", true},
    {"İpek", "IPEK", false},
    {"ılgaz", "ilgaz", false},
    {"ΟΔΥΣΣΕΥΣ", "Οδυσσευς", true},
    {"ΟΔΥΣΣΕΥΣ", "οδυσσευσ", true},
    {"ＡＮＮＡ", "anna", true},
    {"Ｌéa", "LÉA", true},
    {"Jose\u0301", "José", true},
    {"José", "Jose", false},
    {"\u3000Anna\u00a0", "anna", true},
    {"ﬁona", "FIONA", true},
    {"Anna", "Anne", false},
    {"Anna Lou", "Anna  Lou", false},
    {"", "  ", true},
    {"Zoé", "Zoe", false},
};

TEST(NameFoldTest, ComparesNamesAsOneKidOrTwo) {
    for (const NamePair& pair : kPairs) {
        EXPECT_EQ(NameFold::Same(pair.one, pair.other), pair.same) << '"' << pair.one << "\" / \"" << pair.other << '"';
        // Swapped, because the verdict must not depend on which name comes first.
        EXPECT_EQ(NameFold::Same(pair.other, pair.one), pair.same) << '"' << pair.other << "\" / \"" << pair.one << '"';
    }
}

TEST(NameFoldTest, KeysAreFoldedTrimmedAndStable) {
    EXPECT_EQ(NameFold::Key("  Straße "), "strasse");
    EXPECT_EQ(NameFold::Key("ＡＮＮＡ"), "anna");
    EXPECT_EQ(NameFold::Key("Σοφία"), "σοφία");
    for (const NamePair& pair : kPairs) {
        const std::string key = NameFold::Key(pair.one);
        EXPECT_EQ(NameFold::Key(key), key) << pair.one;
    }
}

TEST(NameFoldTest, BytesThatAreNotUtf8KeepTheirFormWithAsciiFolded) {
    // \xe9 followed by a space is not valid UTF-8, so only the ASCII letters fold and the space is
    // trimmed: "Zo\xe9 " gives "zo\xe9". The "Zoé" below holds é as two UTF-8 bytes, so it stays a
    // different name.
    const std::string latin1 = "Zo\xe9 ";
    EXPECT_EQ(NameFold::Key(latin1), "zo\xe9");
    EXPECT_TRUE(NameFold::Same(latin1, "ZO\xe9"));
    EXPECT_FALSE(NameFold::Same(latin1, "Zoé"));
}

}  // namespace
