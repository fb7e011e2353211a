#include "MainSceneFixture.h"

#include "library/DrawingRecord.h"

using Records = std::vector<std::string>;

TEST_F(MainSceneTest, ANewDrawingIsSavedOnlyFromFourColouredTriangles) {
    Start();
    Grille& three = StartNewDrawing();
    Paint(three, 3);
    Controller().Back();
    Frames(1);
    EXPECT_TRUE(FreeRow().empty());
    ExpectFileMatchesScreen();

    Grille& four = StartNewDrawing();
    Paint(four, 4);
    Controller().Back();
    Frames(1);
    ASSERT_EQ(FreeRow(), Records{Record48(0, 4)});
    EXPECT_EQ(DrawingRecord::FieldCount(FreeRow().front()), 99);
    EXPECT_EQ(FreeRow().front().rfind("0|8|6|", 0), 0u);
    ExpectFileMatchesScreen();
}
