#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/GridString.h"
#include "canvas/GridTextureRenderer.h"
#include "library/DrawingRecord.h"

namespace {

// "" when both readers give the same verdict, the same error and the same
// colours bit for bit; else what differs.
std::string Disagreement(const std::string& pText) {
    std::string quickError = "untouched", referenceError = "untouched";
    const auto quick = GridString::Read(pText, quickError);
    const auto reference = GridString::ReadFieldByField(pText, referenceError);
    if (quick.has_value() != reference.has_value()) {
        return std::string("one reads it, the other does not: ") + (quick ? referenceError : quickError);
    }
    if (!quick) return quickError == referenceError ? "" : "errors differ: " + quickError + " / " + referenceError;
    if (quick->largeur != reference->largeur || quick->hauteur != reference->hauteur) return "sizes differ";
    if (quick->lstColors.size() != reference->lstColors.size()) return "colour counts differ";
    for (std::size_t i = 0; i < quick->lstColors.size(); ++i) {
        if (std::memcmp(&quick->lstColors[i], &reference->lstColors[i], sizeof(Color)) != 0) {
            return "colour " + std::to_string(i) + " differs";
        }
    }
    return "";
}

// Colour texts as the app writes them and as damage or other writers leave
// them: short and long, sharing their first bytes, blanks, exponents, junk.
const char* const kColourTexts[] = {
    "1,1,1", "0,0,0", "1,0,0", "1,0,1", "0.9411765,0.1960784,0.1960784", "1,0.5490196,0", "1,0.5490196,1",
    "0.2,0.8,0.2", "0.2,0.8,0.3", "0,0.6666667,0.8627451", "0.2352941,0.3137255,0.8627451", "1E-05,0.5,1",
    "-0,1,0.25", " 1,1,1", "1,1,1 ", "1,1", "1,1,1,1", "1,x,1", "", "0.50196078431372549,0.5,0.5",
    "0.0000000001,0.00000000001,1", "16777217,0,0", "2.5e-1,1.0,.5", "1.,-.5,0001", "1,1,1\n", "1|1",
};

// A grid string of pLargeur x pHauteur drawn from a few of the texts, in runs
// and stripes as drawings have them; pDamage in 1000 fields is any text.
std::string RandomGrid(std::mt19937& pRandom, int pLargeur, int pHauteur, int pDamage) {
    std::vector<std::string> palette;
    const int colours = 1 + static_cast<int>(pRandom() % 20);
    for (int i = 0; i < colours; ++i) {
        // Mostly well-formed texts: the first eleven.
        const std::size_t pick = pRandom() % 4 == 0 ? pRandom() % std::size(kColourTexts) : pRandom() % 11;
        palette.push_back(kColourTexts[pick]);
    }
    // Now and then more distinct colours than a reader keeps in mind at once.
    if (pRandom() % 4 == 0) {
        for (int i = 0; i < 40; ++i) palette.push_back("0." + std::to_string(10 + i) + ",0.5,1");
    }
    std::string text = std::to_string(pLargeur) + "|" + std::to_string(pHauteur);
    const int fields = 2 * pLargeur * pHauteur + static_cast<int>(pRandom() % 3) - 1;
    std::size_t current = 0;
    for (int i = 0; i < fields; ++i) {
        if (pRandom() % 4 == 0) current = pRandom() % palette.size();
        text += "|";
        text += static_cast<int>(pRandom() % 1000) < pDamage ? kColourTexts[pRandom() % std::size(kColourTexts)]
                                                              : palette[current];
    }
    if (pRandom() % 8 == 0) text += "|";
    return text;
}

}  // namespace

// The one-pass reader gives what the field by field reader gives, to the last
// bit and the last word of the error, on drawings of every kind: clean ones,
// ones with a damaged field here and there, ones a colour short or long.
TEST(GridString, TheQuickReaderAgreesWithTheFieldByFieldReader) {
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    struct Size {
        int largeur, hauteur;
    };
    const Size sizes[] = {{8, 6}, {12, 10}, {14, 14}, {16, 14}, {16, 15}, {1, 1}, {2, 1}, {3, 11}};
    int read = 0;
    for (int attempt = 0; attempt < 3000; ++attempt) {
        const Size size = sizes[random() % std::size(sizes)];
        const int damage = attempt % 3 == 0 ? 0 : static_cast<int>(random() % 20);
        const std::string text = RandomGrid(random, size.largeur, size.hauteur, damage);
        ASSERT_EQ(Disagreement(text), "") << text << " (seed " << seed << ")";
        std::string error;
        read += GridString::Read(text, error) ? 1 : 0;
    }
    // Both kinds were met.
    EXPECT_GT(read, 500) << "seed " << seed;
    EXPECT_LT(read, 3000) << "seed " << seed;
}

TEST(GridString, TheQuickReaderAgreesOnTheEdgesOfTheText) {
    const std::string cases[] = {
        "1|1|1,0,0|0,0,1", "1|1|1,0,0|0,0,1|", "1|1|1,0,0|1,0,0", "1|1|1,0,0|1,0,0|1", "1|1|1,0,0|1,0,0|",
        "1|1|1,0,0|1,0,", "1|1|1,0,0|1,0,0,", "1|1|1,0,0", "1|1|1,0,0|", "1|1|", "1|1", "1|", "1", "",
        "|1|1,0,0|1,0,0", "1||1,0,0|1,0,0", " 1|1|1,0,0|1,0,0", "1 |1|1,0,0|1,0,0", "+1|1|1,0,0|1,0,0",
        "0|1|1,0,0|1,0,0", "1|1025|1,0,0|1,0,0", "01|1|1,0,0|1,0,0", "2|1|1,1,1|1,1,1|1,1,1|1,1,1,",
        "2|1|1,1,1|1,1,1|1,1,1|1,1,1x", "2|1|1,1,1|1,1,1|1,1,1|1,1,1\n", "2|1|1,1,1|1,1,1|1,1,1|1,1",
        "2|1|1,1,1|1,1,1|1,1,1|1,1,11", "2|1|0.2,0.8,0.2|0.2,0.8,0.25|0.2,0.8,0.2|0.2,0.8,0.2",
    };
    for (const std::string& text : cases) EXPECT_EQ(Disagreement(text), "") << '"' << text << '"';
}

// The drawing of the fixture, and its record's grid string with a line end as a file may hold it.
TEST(GridString, TheQuickReaderAgreesOnTheFixture) {
    const auto fixtures = std::filesystem::path(TESSARY_SOURCE_ASSETS).parent_path() / "tests" / "canvas" / "fixtures";
    std::ifstream in(fixtures / "colourful_16x15_record.txt");
    std::stringstream record;
    record << in.rdbuf();
    const std::string grid(DrawingRecord::GridStringOf(record.str()));
    ASSERT_GT(grid.size(), 1000u);
    EXPECT_EQ(Disagreement(grid), "");
    EXPECT_EQ(Disagreement(grid + "\n"), "");
    std::string error;
    EXPECT_TRUE(GridString::Read(grid, error).has_value()) << error;
}

// The palette a picture is painted from holds, for every triangle, the colour
// Read gives it; text it does not take is text Read reads field by field.
TEST(GridString, ThePaletteOfAPictureGivesEveryTriangleItsColour) {
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    int paletted = 0;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const int largeur = 1 + static_cast<int>(random() % 16), hauteur = 1 + static_cast<int>(random() % 16);
        const std::string text = RandomGrid(random, largeur, hauteur, attempt % 2 == 0 ? 0 : 5);
        int readLargeur = 0, readHauteur = 0;
        std::vector<Color> palette;
        std::vector<std::uint16_t> entries;
        std::string error;
        const auto grid = GridString::Read(text, error);
        if (!GridString::ReadPalette(text, readLargeur, readHauteur, palette, entries)) continue;
        ++paletted;
        ASSERT_TRUE(grid.has_value()) << text << " (seed " << seed << ")";
        ASSERT_EQ(readLargeur, grid->largeur);
        ASSERT_EQ(readHauteur, grid->hauteur);
        ASSERT_EQ(entries.size(), grid->lstColors.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            ASSERT_LT(entries[i], palette.size());
            ASSERT_EQ(std::memcmp(&palette[entries[i]], &grid->lstColors[i], sizeof(Color)), 0)
                << "triangle " << i << " of " << text << " (seed " << seed << ")";
        }
    }
    EXPECT_GT(paletted, 300) << "seed " << seed;
}

// A picture asked for by its text is the picture of the colours Read gives,
// whichever way the text went.
TEST(GridString, APictureOfTheTextIsThePictureOfItsColours) {
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int attempt = 0; attempt < 150; ++attempt) {
        const int largeur = 1 + static_cast<int>(random() % 16), hauteur = 1 + static_cast<int>(random() % 16);
        const std::string text = RandomGrid(random, largeur, hauteur, attempt % 2 == 0 ? 0 : 3);
        const int height = attempt % 3 == 0 ? hauteur * (1 + static_cast<int>(random() % 20)) : 1 + static_cast<int>(random() % 300);
        std::string error;
        const auto grid = GridString::Read(text, error);
        const auto sprite = GridTextureRenderer::GetSprite(text, height);
        // A grid far taller than wide has no pixel column at a small height.
        const bool drawable = grid && GridTextureRenderer::PictureWidth(grid->largeur, grid->hauteur, height) >= 1;
        ASSERT_EQ(sprite != nullptr, drawable) << text << " at " << height << " (seed " << seed << ")";
        if (!drawable) continue;
        Texture expected(sprite->texture->Width(), sprite->texture->Height());
        ASSERT_TRUE(GridTextureRenderer::PaintPixels(*grid, expected)) << text;
        ASSERT_EQ(std::memcmp(expected.Data(), sprite->texture->Data(), expected.SizeInBytes()), 0)
            << largeur << "x" << hauteur << " at " << height << ": " << text << " (seed " << seed << ")";
    }
}
