/*
 * Checks how a grid string, two counts and then red,green,blue fields split by bars, becomes a
 * picture with two coloured triangles in a cell. Some tests give the expected colour of a pixel as
 * a formula; others paint one grid with both PaintPixels and PaintPixelsOneByOne and want the same
 * bytes, with the per-pixel painter as the reference. The comparing helpers return an empty string
 * for a match and otherwise the first fault, so one EXPECT_EQ both judges and explains. Messages
 * are read through a LogCapture made before the call it listens to.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <cstring>
#include <functional>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "canvas/GridTextureRenderer.h"
#include "engine/Log.h"

namespace {


const Color Red{1, 0, 0};
const Color Blue{0, 0, 1};
const Color Green{0, 1, 0};
const Color Yellow{1, 1, 0};

// Every triangle its own colour, so a pixel given the wrong triangle shows.
GridString DistinctColors(int pNbColumns, int pNbRows) {
    GridString grid{pNbColumns, pNbRows, {}};
    for (int i = 0; i < 2 * pNbColumns * pNbRows; ++i) {
        // The low byte of i goes to red and the next to green, so no colour repeats below 65536
        // triangles; the largest grids here have 480. Triangles 0 and 256 share red 0 and blue 3
        // and differ by green alone, 0 against 1.
        grid.lstColors.push_back(Color::FromBytes(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                                  static_cast<std::uint8_t>(i * 7 + 3)));
    }
    return grid;
}

std::string Describe(const Color& pColor) {
    return "(" + std::to_string(pColor.r) + ", " + std::to_string(pColor.g) + ", " + std::to_string(pColor.b) + ")";
}

// "" when every pixel of the picture is the expected one, else the first that is not.
std::string FirstWrongPixel(const Texture& pPicture, const std::function<Color(int, int)>& pExpected) {
    for (int y = 0; y < pPicture.Height(); ++y) {
        for (int x = 0; x < pPicture.Width(); ++x) {
            const Color wanted = pExpected(x, y);
            if (!pPicture.GetPixel(x, y).IsIdentical(wanted)) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       Describe(pPicture.GetPixel(x, y)) + ", wanted " + Describe(wanted);
            }
        }
    }
    return "";
}

std::string FirstDifference(const Texture& pFirst, const Texture& pSecond) {
    // Sizes first, because the scan reads pSecond at pFirst's coordinates. The message calls the
    // second picture's colour the wanted one, so the reference goes second.
    if (pFirst.Width() != pSecond.Width() || pFirst.Height() != pSecond.Height()) return "sizes differ";
    return FirstWrongPixel(pFirst, [&](int pX, int pY) { return pSecond.GetPixel(pX, pY); });
}

// pCount colour fields, joined by "|".
std::string Colours(const std::string& pColour, int pCount) {
    std::string colours = pColour;
    for (int i = 1; i < pCount; ++i) colours += "|" + pColour;
    return colours;
}

std::shared_ptr<Texture> Picture(std::string_view pChaineData, int pHeight) {
    const auto sprite = GridTextureRenderer::GetSprite(pChaineData, pHeight);
    return sprite ? sprite->texture : nullptr;
}

}  // namespace

TEST(GridTextureRenderer, TwoByOneExampleIsRedInTheBottomLeftHalfOfTheLeftSquare) {
    const auto picture = Picture("2|1|1,1,1|1,0,0|1,1,1|1,1,1", 180);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 360);
    EXPECT_EQ(picture->Height(), 180);
    // Pixels on the diagonal (x + y = 180) are equally far from both corners
    // and take the right-hand triangle, white here.
    EXPECT_EQ(FirstWrongPixel(*picture, [](int pX, int pY) { return pX + pY < 180 ? Red : Color::White(); }), "");
}

TEST(GridTextureRenderer, TwoByOneCellsAreCutAlongOppositeDiagonals) {
    // Triangles 0..3: green, red | yellow, blue.
    const auto picture = Picture("2|1|0,1,0|1,0,0|1,1,0|0,0,1", 180);
    ASSERT_NE(picture, nullptr);
    // On both diagonals the even triangle gets the pixel: (90, 90) sums to exactly 180 and is
    // green, and (200, 20) has 200 - 180 = 20, not less than 20, and is yellow.
    const auto expected = [](int pX, int pY) {
        // Cell (0, 0): top-left to bottom-right; odd triangle bottom-left, even top-right.
        if (pX < 180) return pX + pY < 180 ? Red : Green;
        // Cell (1, 0): bottom-left to top-right; odd triangle top-left, even bottom-right.
        return pX - 180 < pY ? Blue : Yellow;
    };
    EXPECT_EQ(FirstWrongPixel(*picture, expected), "");
}

TEST(GridTextureRenderer, SpriteCoversAnAppliedRgbTextureAroundItsCentre) {
    const auto sprite = GridTextureRenderer::GetSprite("2|1|1,1,1|1,0,0|1,1,1|1,1,1", 180);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_FALSE(sprite->texture->HasAlpha());
    EXPECT_EQ(sprite->texture->Version(), 1u);
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
}

TEST(GridTextureRenderer, WidthIsTheSinglePrecisionShareOfTheHeight) {
    struct Case {
        int columns, rows, height, width;
    };
    // Width is columns / rows × height with the fraction cut off, not rounded: 16 / 15 × 2048 =
    // 2184.53 gives 2184 and 3 / 7 × 100 = 42.86 gives 42.
    const Case cases[] = {
        {5, 4, 128, 160}, {2, 1, 180, 360}, {16, 15, 180, 192}, {16, 15, 2048, 2184}, {8, 6, 180, 240},
        {14, 14, 128, 128}, {3, 7, 100, 42},
        // 3 / 11 × 55 is 14.99999... in double precision but 15 in single.
        {3, 11, 55, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridTextureRenderer::PictureWidth(c.columns, c.rows, c.height), c.width)
            << c.columns << "x" << c.rows << " at " << c.height;
    }
    const auto picture = Picture("5|4|" + Colours("0.5,0.5,0.5", 40), 128);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 160);
    EXPECT_EQ(picture->Height(), 128);
}

TEST(GridTextureRenderer, PaintTriangleGivesTheFirstColourOnlyWhenStrictlyNearer) {
    const Vector2 coin1(0, 0), coin2(10, 10);
    EXPECT_TRUE(GridTextureRenderer::PaintTriangle({4, 5}, coin1, coin2, Red, Blue).IsIdentical(Red));
    // Squared distances to the two corners: (4, 5) has 41 against 61 and takes the first colour;
    // (5, 5) has 50 against 50 and (10, 0) has 100 against 100, and a tie goes to the second.
    EXPECT_TRUE(GridTextureRenderer::PaintTriangle({5, 5}, coin1, coin2, Red, Blue).IsIdentical(Blue));
    EXPECT_TRUE(GridTextureRenderer::PaintTriangle({10, 0}, coin1, coin2, Red, Blue).IsIdentical(Blue));
    EXPECT_TRUE(GridTextureRenderer::PaintTriangle({6, 5}, coin1, coin2, Red, Blue).IsIdentical(Blue));
}

TEST(GridTextureRenderer, RunsMatchThePerPixelRuleOnEveryGridAndHeight) {
    struct Shape {
        int columns, rows;
    };
    const Shape shapes[] = {{8, 6}, {12, 10}, {14, 14}, {16, 14}, {16, 15}, {2, 1}, {5, 4},
                            {1, 1}, {3, 11}, {7, 3}, {1, 9}, {13, 5}, {15, 16}};
    // At heights 1, 2 and 7 the cells of a 14-row grid are smaller than a pixel, and 99 is no
    // multiple of 6, 10 or 14, so cell edges fall inside pixels.
    const int heights[] = {128, 180, 2048, 1, 2, 7, 99, 333};
    for (const Shape& shape : shapes) {
        const GridString grid = DistinctColors(shape.columns, shape.rows);
        for (int height : heights) {
            const int width = GridTextureRenderer::PictureWidth(shape.columns, shape.rows, height);
            // A narrow grid can be cut to no width at all: 1 / 9 × 7 = 0.78 gives 0, and there is
            // no picture to compare.
            if (width < 1) continue;
            Texture reference(width, height), runs(width, height);
            ASSERT_TRUE(GridTextureRenderer::PaintPixelsOneByOne(grid, reference));
            ASSERT_TRUE(GridTextureRenderer::PaintPixels(grid, runs));
            ASSERT_EQ(std::memcmp(reference.Data(), runs.Data(), reference.SizeInBytes()), 0)
                << shape.columns << "x" << shape.rows << " at " << height << ": " << FirstDifference(runs, reference);
        }
    }
}

// Drawings of a few colours, in runs: cells of one colour, cells whose halves
// differ, colours shared across the grid, a colour only alpha sets apart. The
// runs and the row copies give the per-pixel rule's picture at every height,
// whole-cell heights among them.
TEST(GridTextureRenderer, RowCopiesMatchThePerPixelRuleOnDrawingsOfAFewColours) {
    // Each run draws new grids, and the failure message prints the seed. To replay a failure, put
    // that number here in place of the random device.
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    const Color palette[] = {Color::White(), Red, Blue, Green, Yellow, Color(1, 1, 1, 0.5f), Color(0.5f, 0.25f, 0.125f)};
    struct Shape {
        int columns, rows;
    };
    const Shape shapes[] = {{8, 6}, {12, 10}, {14, 14}, {16, 14}, {16, 15}, {2, 1}, {1, 1}, {3, 11}, {13, 5}};
    for (int attempt = 0; attempt < 120; ++attempt) {
        const Shape shape = shapes[random() % std::size(shapes)];
        GridString grid{shape.columns, shape.rows, {}};
        Color current = palette[0];
        for (int i = 0; i < 2 * shape.columns * shape.rows; ++i) {
            if (random() % 3 == 0) current = palette[random() % std::size(palette)];
            grid.lstColors.push_back(current);
        }
        const int cell = 1 + static_cast<int>(random() % 40);
        // Even attempts make the height a multiple of the rows, so cells are a whole number of
        // pixels tall: a cell of 12 on 8x6 gives 72. Odd attempts take any height from 1 to 400,
        // where cell edges may fall inside pixels.
        const int height = attempt % 2 == 0 ? cell * shape.rows : 1 + static_cast<int>(random() % 400);
        const int width = GridTextureRenderer::PictureWidth(shape.columns, shape.rows, height);
        if (width < 1) continue;
        Texture reference(width, height), runs(width, height);
        ASSERT_TRUE(GridTextureRenderer::PaintPixelsOneByOne(grid, reference));
        ASSERT_TRUE(GridTextureRenderer::PaintPixels(grid, runs));
        ASSERT_EQ(std::memcmp(reference.Data(), runs.Data(), reference.SizeInBytes()), 0)
            << shape.columns << "x" << shape.rows << " at " << height << ": " << FirstDifference(runs, reference)
            << " (seed " << seed << ")";
    }
}

TEST(GridTextureRenderer, PaintersRefuseATextureOrColourListThatDoesNotFit) {
    const GridString grid = DistinctColors(2, 1);
    // A 2x1 grid at height 180 is exactly 360 wide: the first texture is one pixel short, the
    // second has the right size but an alpha channel, and only the third fits.
    Texture wrongWidth(359, 180), withAlpha(360, 180, true), right(360, 180);
    GridString tooFew = grid;
    tooFew.lstColors.pop_back();
    for (const auto& paint : {&GridTextureRenderer::PaintPixels, &GridTextureRenderer::PaintPixelsOneByOne}) {
        EXPECT_FALSE(paint(grid, wrongWidth));
        EXPECT_FALSE(paint(grid, withAlpha));
        EXPECT_FALSE(paint(tooFew, right));
        EXPECT_TRUE(paint(grid, right));
    }
}

TEST(GridTextureRenderer, StepPictureShowsOnlyTheStepsTriangles) {
    const auto blank = GridTextureRenderer::GetSpriteForTutorialEditorStepItem(Red, {}, 8, 6, 128);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->texture->Width(), 170);
    EXPECT_EQ(FirstWrongPixel(*blank->texture, [](int, int) { return Color::White(); }), "");

    // Triangle 1 is the bottom-left half of cell (0, 0), triangle 2 the
    // right-hand half of cell (1, 0): the same picture as their grid string.
    const std::string chaineData = "2|1|1,1,1|0,0,1|0,0,1|1,1,1";
    const auto step = GridTextureRenderer::GetSpriteForTutorialEditorStepItem(Blue, {1, 2}, 2, 1, 180);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(FirstDifference(*step->texture, *Picture(chaineData, 180)), "");
}

TEST(GridTextureRenderer, StepTrianglesOutsideTheGridAreSkippedWithAWarning) {
    LogCapture log;
    // A 2x1 grid has triangles 0 to 3, so -1 and 4 each cost one warning while triangle 1 is still
    // painted: a bad index does not lose the picture.
    const auto step = GridTextureRenderer::GetSpriteForTutorialEditorStepItem(Blue, {-1, 1, 4}, 2, 1, 180);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("step triangle 4 is outside the 2x1 grid"));
    EXPECT_EQ(FirstDifference(*step->texture, *Picture("2|1|1,1,1|0,0,1|1,1,1|1,1,1", 180)), "");
}

TEST(GridTextureRenderer, ColoursBeyondTheGridAreIgnored) {
    const auto exact = Picture("2|1|1,1,1|1,0,0|1,1,1|1,1,1", 64);
    // A 2x1 grid needs four colours. The fifth here is valid and the sixth is no colour at all, so
    // the reader must not check what follows the fourth. Too few colours, by contrast, is an
    // error.
    const auto longer = Picture("2|1|1,1,1|1,0,0|1,1,1|1,1,1|0,0,1|not a colour", 64);
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(FirstDifference(*longer, *exact), "");
}

TEST(GridTextureRenderer, ComponentsAreReadInPlainAndExponentFormsWhateverTheLocale) {
    const std::locale saved;
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no German locale on this machine";
    }
    // Copied while the German locale is in force, because a later locale change may overwrite what
    // localeconv points to. The check for a comma below proves that the reader really ran under a
    // decimal comma.
    const std::string decimalPoint = std::localeconv()->decimal_point;
    std::string error;
    const auto grid = GridString::Read("1|1|0.5,0.25,1|1E-05,2.5e-1,0.7843137", error);
    // Restored before the first assertion: an ASSERT that fails returns at once and would leave
    // the German locale to the tests that follow.
    std::locale::global(saved);

    EXPECT_EQ(decimalPoint, ",");
    ASSERT_TRUE(grid.has_value()) << error;
    ASSERT_EQ(grid->lstColors.size(), 2u);
    EXPECT_EQ(grid->lstColors[0], Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(grid->lstColors[1], Color(0.00001f, 0.25f, 200.0f / 255.0f, 1));
}

TEST(GridTextureRenderer, InvalidInputGivesNoPictureAndAnErrorNamingTheFault) {
    struct Case {
        std::string chaineData;
        int height;
        std::string fault;
    };
    const std::string valid = "2|1|1,1,1|1,0,0|1,1,1|1,1,1";
    // A fault is a piece of the expected error text; an empty one marks a valid case. The
    // 1000x1000 grid passes the range check, which refuses 1025, and fails for lack of colours.
    // The 1x9 case has 17 empty fields and one colour, the 18 it needs, so colour 0 is at fault
    // and not the count. The last two read well but come out 1 / 1000 × 180 = 0.18, cut to 0, and
    // 180000 pixels wide.
    const Case cases[] = {
        {"", 180, "has no row count"},
        {"2", 180, "has no row count"},
        {"2|", 180, "row count \"\" is not a whole number"},
        {"x|1|1,1,1|1,1,1", 180, "column count \"x\" is not a whole number"},
        {"2.0|1|1,1,1|1,1,1|1,1,1|1,1,1", 180, "column count \"2.0\""},
        {"2|1e0|1,1,1|1,1,1|1,1,1|1,1,1", 180, "row count \"1e0\""},
        {"0|1|", 180, "column count 0 is outside"},
        {"-2|1|1,1,1|1,1,1|1,1,1|1,1,1", 180, "column count -2 is outside"},
        {"2|1025|1,1,1", 180, "row count 1025 is outside"},
        {"99999999999|1|1,1,1", 180, "column count \"99999999999\" is not a whole number"},
        {"1000|1000|1,1,1", 180, "holds 1 colours, a 1000x1000 grid needs 2000000"},
        {"2|1|1,1,1|1,0,0|1,1,1", 180, "holds 3 colours, a 2x1 grid needs 4"},
        {"2|1|1,1,1|1,0|1,1,1|1,1,1", 180, "colour 1 \"1,0\" is not red,green,blue"},
        {"2|1|1,1,1|1,0,0,1|1,1,1|1,1,1", 180, "colour 1 \"1,0,0,1\" is not red,green,blue"},
        {"2|1|1,1,1|1,0,0|1,,1|1,1,1", 180, "colour 2 \"1,,1\" holds a component that is not a number"},
        {"2|1|1,1,1|1,0,0|1,1,1|1,1,nan", 180, "colour 3"},
        {"2|1|1,1,1|1,0,0|1,1,1|inf,1,1", 180, "colour 3"},
        {"2|1|1,1,1|1,0;5,0|1,1,1|1,1,1", 180, "colour 1"},
        {"2|1|1,1,1|1,0x1,0|1,1,1|1,1,1", 180, "colour 1"},
        {"2|1|1,1,1|1,1e99,0|1,1,1|1,1,1", 180, "colour 1"},
        {"2|1|1,1,1|1,0,0|1,1,1|1,1,1|", 180, ""},  // an empty extra field is beyond the grid: valid
        {valid, 0, "height 0 is outside 1..8192"},
        {valid, -5, "height -5 is outside"},
        {valid, 8193, "height 8193 is outside"},
        {"1|9|" + std::string(17, '|') + "1,1,1", 180, "colour 0 \"\""},
        {"1|1000|" + Colours("1,1,1", 2000), 180, "would be 0 pixels wide"},
        {"1000|1|" + Colours("1,1,1", 2000), 180, "would be 180000 pixels wide"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const auto sprite = GridTextureRenderer::GetSprite(c.chaineData, c.height);
        if (c.fault.empty()) {
            EXPECT_NE(sprite, nullptr) << c.chaineData;
            continue;
        }
        EXPECT_EQ(sprite, nullptr) << c.chaineData;
        // ASSERT, because the failure message below reads the first logged line and needs one to
        // exist. The capture is new for each case, so the one error belongs to this string.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.chaineData;
        EXPECT_TRUE(log.Contains(c.fault)) << c.chaineData << " logged: " << log.Lines().front().text;
    }
}

TEST(GridTextureRenderer, ABadStepGridGivesNoPicture) {
    LogCapture log;
    EXPECT_EQ(GridTextureRenderer::GetSpriteForTutorialEditorStepItem(Red, {0}, 0, 6, 128), nullptr);
    EXPECT_EQ(GridTextureRenderer::GetSpriteForTutorialEditorStepItem(Red, {0}, 8, 6, 0), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("a 0x6 grid is outside"));
}

TEST(GridTextureRenderer, DamagedStringsGiveAPictureOfTheRightSizeOrNone) {
    const std::string valid = "3|2|1,1,1|1,0,0|0.5,0.5,0.5|1E-05,1,0|0,0,1|1,1,1|1,1,0|0,1,1|1,0,1|0.25,0.75,1|1,1,1|0,0,0";
    const std::string alphabet = "0123456789|,.-eE x";
    std::mt19937 random(20240611);
    LogCapture log;
    for (int attempt = 0; attempt < 3000; ++attempt) {
        std::string damaged = valid.substr(0, random() % (valid.size() + 1));
        // Puts the tail back after dropping 0 to 3 characters: with 5 kept and 2 dropped,
        // characters 5 and 6 are gone. The min keeps the start within the string, as substr throws
        // beyond its size.
        damaged += valid.substr(std::min(damaged.size() + random() % 4, valid.size()));
        for (int change = random() % 4; change > 0 && !damaged.empty(); --change) {
            damaged[random() % damaged.size()] = alphabet[random() % alphabet.size()];
        }
        std::string error;
        const auto grid = GridString::Read(damaged, error);
        const auto sprite = GridTextureRenderer::GetSprite(damaged, 16);
        const int width = grid ? GridTextureRenderer::PictureWidth(grid->largeur, grid->hauteur, 16) : 0;
        // A picture is due exactly when the reader accepts the string and the width is from 1 to
        // the largest side. Damage can leave a valid drawing: the first 3 turned into 1 makes a
        // 1x2 grid that needs 4 of the 12 colours and is 8 pixels wide.
        const bool drawable = width >= 1 && width <= GridTextureRenderer::MaxPictureSide;
        ASSERT_EQ(sprite != nullptr, drawable) << damaged;
        if (sprite) {
            EXPECT_EQ(sprite->texture->Width(), width) << damaged;
        }
    }
}
