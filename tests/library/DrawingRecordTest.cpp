/*
 * Checks the text form of saved drawings through DrawingRecord, and the folder and file names
 * DesktopGallery uses. A record is an edit count, a width, a height and two colours per cell,
 * joined by bars, so its field count alone tells a current record from a legacy one that lacks the
 * edit count. The tests go from reading single records, to counting fields on random text, to
 * migrating whole lists. The gallery test works on real files and changes an environment variable
 * for a moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "library/DrawingRecord.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/DesktopGallery.h"

TEST(DrawingRecord, OnlyRecordsWithACountAndAGridStringRead) {
    const std::string grid = "2|1|1,1,1|1,0,0|1,1,1|1,1,1";
    struct Case {
        std::string record;
        bool readable;
    };
    // The unreadable cases each break one rule: no count, a count that is not a number, negative
    // or empty, too few colours for the 2 x 1 grid, a colour with two parts instead of three, and
    // no text at all.
    for (const Case& c : {Case{"1|" + grid, true}, Case{"0|" + grid, true}, Case{grid, false}, Case{"x|" + grid, false},
                          Case{"-1|" + grid, false}, Case{"|" + grid, false}, Case{"0|2|1|1,1,1", false}, Case{"0|2|1|1,1|1,0,0|1,1,1|1,1,1", false},
                          Case{"", false}}) {
        EXPECT_EQ(!DrawingRecord::Fault(c.record), c.readable) << c.record;
        // The shape alone gives the same verdict, but for colours that do not read.
        if (c.record != "0|2|1|1,1|1,0,0|1,1,1|1,1,1") EXPECT_EQ(!DrawingRecord::ShapeFault(c.record), c.readable) << c.record;
    }
    EXPECT_EQ(DrawingRecord::EditCountOf("12|" + grid), 12);
    EXPECT_EQ(DrawingRecord::GridStringOf("12|" + grid), grid);
    // Count, width and height make 3 fields, and the 2 x 1 grid has 2 cells of two triangles, so 3
    // + 4 = 7.
    EXPECT_EQ(DrawingRecord::FieldCount("1|" + grid), 7) << "3 + 2 n fields for n cells";
}

// Bars anywhere (first, last, side by side, in every position of a block of
// sixteen) and texts of every length, up to those whose count is added up
// from its parts more than once, are counted as one by one.
TEST(DrawingRecord, FieldsAreCountedAsOneByOneAtEveryLength) {
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int attempt = 0; attempt < 2000; ++attempt) {
        // The first 200 attempts walk through the lengths 0 to 199 in order, so short texts are
        // covered on every run; later ones take a random length below 20000.
        const std::size_t length = attempt < 200 ? static_cast<std::size_t>(attempt) : random() % 20000;
        // At 1 every character becomes a bar, at 30 about one in thirty does.
        const unsigned density = 1 + random() % 30;
        std::string text(length, '1');
        for (char& c : text) {
            if (random() % density == 0) c = '|';
            else if (random() % 5 == 0) c = static_cast<char>(random() % 256);
        }
        // Counted from the finished text, because the random bytes above can be bars too.
        const int expected = static_cast<int>(std::count(text.begin(), text.end(), '|')) + 1;
        ASSERT_EQ(DrawingRecord::FieldCount(text), expected) << "length " << length << " (seed " << seed << ")";
    }
    EXPECT_EQ(DrawingRecord::FieldCount(std::string(5000, '|')), 5001);
}

// An 8 x 6 grid has 98 fields without its edit count: 2 sizes and 96 colours. The result is true
// when a record was changed, so the second pass, which finds 99 fields everywhere, returns false.
TEST(DrawingRecord, MigrationPrefixesEveryOtherFieldCountInOnePass) {
    std::string legacy = "8|6";
    for (int i = 0; i < 96; ++i) legacy += "|1,1,1";
    std::vector<std::string> list{legacy, "0|" + legacy, legacy};
    EXPECT_TRUE(DrawingRecord::MigrateLegacy(list));
    EXPECT_EQ(list, (std::vector<std::string>{"0|" + legacy, "0|" + legacy, "0|" + legacy}));
    EXPECT_FALSE(DrawingRecord::MigrateLegacy(list));
}

// Only the older field counts are prefixed: an unreadable record, or one of
// another grid, keeps its text however many starts go by.
TEST(DrawingRecord, MigrationLeavesRecordsOfOtherFieldCountsAlone) {
    // Builds a grid one cell wide without an edit count, which has 2 + 2 n fields: 98 for 48
    // cells, 42 for 20.
    const auto bare = [](int pCells) {
        std::string grid = "1|" + std::to_string(pCells);
        for (int i = 0; i < 2 * pCells; ++i) grid += "|1,1,1";
        return grid;
    };
    struct Case {
        std::string record;
        bool prefixed;
    };
    for (const Case& c : {Case{bare(48), true}, Case{bare(120), true}, Case{bare(196), true}, Case{bare(224), true},
                          Case{bare(240), true}, Case{"abc", false}, Case{"", false}, Case{bare(20), false},
                          Case{"0|" + bare(48), false}, Case{"0|0|" + bare(48), false}}) {
        std::vector<std::string> list{c.record};
        // Three passes stand for three starts of the app: a prefixed record must not gain a second
        // "0|".
        for (int start = 0; start < 3; ++start) DrawingRecord::MigrateLegacy(list);
        EXPECT_EQ(list.front(), c.prefixed ? "0|" + c.record : c.record) << c.record;
    }
}

TEST(DesktopGallery, SavesUnderTessaryInThePicturesFolderTheEnvironmentNames) {
    HeadlessFileSystem folder;
    const auto pictures = folder.PersistentDataPath() / "Pictures";
    const char* previous = std::getenv("XDG_PICTURES_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string kept = previous ? previous : "";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    DesktopGallery gallery;
    // Restored before the checks, so a failing one cannot leak the test folder into other tests;
    // the gallery must therefore have chosen its folder when it was built.
    if (previous) setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else unsetenv("XDG_PICTURES_DIR");

    EXPECT_EQ(gallery.Folder(), pictures / "Tessary");
    Texture picture(8, 6);
    EXPECT_TRUE(gallery.SavePicture(picture, "Tessary_1"));
    // The same name again must not overwrite the first picture: the second becomes "Tessary_1
    // 2.jpg".
    EXPECT_TRUE(gallery.SavePicture(picture, "Tessary_1"));
    EXPECT_TRUE(std::filesystem::exists(pictures / "Tessary" / "Tessary_1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(pictures / "Tessary" / "Tessary_1 2.jpg"));
}
