/*
 * Checks that grid strings are read leniently and alike wherever they are used. The first test
 * sends each text through the parser and the thumbnail renderer and compares both with the
 * expected colours. The second starts the app with such records and opens each one in the editor,
 * so that thumbnail and editor cannot disagree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainSceneFixture.h"
#include "canvas/GridString.h"
#include "canvas/GridTextureRenderer.h"
#include "engine/Log.h"
#include "library/DrawingRecord.h"

namespace {

// A suite of its own, because GoogleTest does not let TEST and TEST_F tests share a suite name.
class GridStringReadingTest : public MainSceneTest {};

// A 48-cell record whose first triangle is red, with pTail after its 96 colours.
std::string RedFirst(const std::string& pFirst = "1,0,0", const std::string& pTail = "") {
    // 8 x 6 cells need 96 colours: the first is the caller's and the loop adds 95 white ones.
    std::string record = "0|8|6|" + pFirst;
    for (int i = 1; i < 96; ++i) record += "|1,1,1";
    return record + pTail;
}

}  // namespace

TEST(GridStringReading, ExtraColoursAreIgnoredAndComponentsClamped) {
    struct Case {
        std::string text;
        Color first;
    };
    // One cell has two colours, so anything from a third on is surplus, even text that is no
    // colour. In the clamped case 1.5 becomes 1, -0.25 becomes 0 and 2E+02, which is 200, becomes
    // 1.
    const Case cases[] = {
        {"1|1|1,0,0|0,0,1", Color::Red()},
        {"1|1|1,0,0|0,0,1|0,1,0", Color::Red()},
        {"1|1|1,0,0|0,0,1|", Color::Red()},
        {"1|1|1,0,0|0,0,1|not a colour", Color::Red()},
        {"1|1|1.5,-0.25,2E+02|0,0,1", Color(1, 0, 1, 1)},
        {" 1 | 1 | 1, 0 ,0|0,0,1\n", Color::Red()},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto grid = GridString::Read(c.text, error);
        ASSERT_TRUE(grid.has_value()) << c.text << ": " << error;
        ASSERT_EQ(grid->lstColors.size(), 2u) << c.text;
        EXPECT_TRUE(grid->lstColors[0].IsIdentical(c.first)) << c.text;
        EXPECT_TRUE(grid->lstColors[1].IsIdentical(Color(0, 0, 1, 1))) << c.text;
        const auto sprite = GridTextureRenderer::GetSprite(c.text, 16);
        ASSERT_NE(sprite, nullptr) << c.text;
        // Triangle 0 is the top-right half of the one cell, triangle 1 the bottom-left one.
        EXPECT_TRUE(sprite->texture->GetPixel(15, 15).IsIdentical(c.first)) << c.text;
        // Pixel rows count upwards, so (0, 0) lies in the bottom-left half.
        EXPECT_TRUE(sprite->texture->GetPixel(0, 0).IsIdentical(Color(0, 0, 1, 1))) << c.text;
    }
}

TEST_F(GridStringReadingTest, TheHomeRowShowsAndEditsWhatTheRendererDraws) {
    const std::vector<std::string> records = {RedFirst("1,0,0", "|0,0,1"), RedFirst("1.5,0,-1")};
    GivenDrawings({}, records);
    LogCapture log;
    Start();
    // The row keeps the text exactly as saved: surplus and out-of-range values are tolerated, not
    // rewritten.
    EXPECT_EQ(TutoRow(), records);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (DrawingItem* item : MenuAccueuil::ItemsOf(*Home().TutoContentParent)) {
        ASSERT_NE(item->GetSprite(), nullptr) << item->ChaineData();
        // The editor takes the bare grid string, so the edit count in front is cut off first.
        ASSERT_TRUE(Controller().grilleController->ShowGrille(std::string(DrawingRecord::GridStringOf(item->ChaineData()))));
        EXPECT_TRUE(Controller().grilleController->LastUsedGrille()->GetTriangleAt(0).GetColor().IsIdentical(Color::Red()));
    }
}
