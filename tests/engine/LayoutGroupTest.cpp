/*
 * Checks where layout groups place their children and how they size them or themselves. The tests
 * build boxes on a test canvas, set up the group, trigger a layout and compare the resulting
 * rectangles with sums worked out by hand. The layout is triggered by a frame, by a scroll view
 * that needs the content's size, or by a direct Rebuild, so group settings have to be made before
 * that point. The y axis points up, so the first child of a column has the highest y.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineTestScene.h"
#include "engine/UiTestCanvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {
// Lower-left corners of the children, in canvas units.
using Corners = std::vector<Vector2>;

// corners holds one entry for each active child, in sibling order. In RowMiddleCenter the spare
// width is 970 - 630 = 340, so the row starts at 10 + 170 = 180 and advances by 200 + 15; the
// spare height is 330, which gives y = 40 + 165 = 205. In ColumnUpperLeft the first child sits at
// 500 - 30 - 100 = 370 and the next ones 115 lower each time.
struct LayoutCase {
    const char* name;
    bool horizontal;
    TextAnchor alignment;
    Corners corners;
};

class LayoutPlacement : public ::testing::TestWithParam<LayoutCase> {};

// A 1000 x 500 group (padding left 10, right 20, top 30, bottom 40; spacing
// 15) with three 200 x 100 children and one inactive child.
TEST_P(LayoutPlacement, ChildrenInSiblingOrderWithPaddingSpacingAndAlignment) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    Object& groupObject = UiTestCanvas::Box(canvasObject, "group", 0, 0, 1000, 500);
    // The two group types do not convert to each other, so one arm is cast to the shared base to
    // give the conditional a common type.
    LayoutGroup& group = GetParam().horizontal ? static_cast<LayoutGroup&>(groupObject.AddComponent<HorizontalLayoutGroup>())
                                               : groupObject.AddComponent<VerticalLayoutGroup>();
    group.padding = {10, 20, 30, 40};
    group.spacing = 15;
    group.childAlignment = GetParam().alignment;
    std::vector<Object*> children;
    for (int i = 0; i < 4; ++i) children.push_back(&UiTestCanvas::Box(groupObject, "child", 0, 0, 200, 100));
    // The inactive child must take neither a slot nor spacing; counted in, it would make the row
    // 845 wide instead of 630. It leaves the list as well, so that the indexes match the expected
    // corners.
    children[1]->SetActive(false);
    children.erase(children.begin() + 1);
    test.Frame();

    // Stops the test here on a mismatch, because the loop indexes corners by child.
    ASSERT_EQ(children.size(), GetParam().corners.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Rect rect = RectLayout::CanvasRect(*children[i]);
        EXPECT_NEAR(rect.x, GetParam().corners[i].x, 1e-3f) << "child " << i;
        EXPECT_NEAR(rect.y, GetParam().corners[i].y, 1e-3f) << "child " << i;
        EXPECT_NEAR(rect.width, 200.0f, 1e-3f);
        EXPECT_NEAR(rect.height, 100.0f, 1e-3f);
    }
}

// Horizontal: the row is 630 wide in 970 of room, 100 high in 430.
// Vertical: the column is 330 high in 430 of room, 200 wide in 970.
INSTANTIATE_TEST_SUITE_P(
    Engine, LayoutPlacement,
    ::testing::Values(LayoutCase{"RowUpperLeft", true, TextAnchor::UpperLeft, {{10, 370}, {225, 370}, {440, 370}}},
                      LayoutCase{"RowMiddleCenter", true, TextAnchor::MiddleCenter, {{180, 205}, {395, 205}, {610, 205}}},
                      LayoutCase{"RowLowerRight", true, TextAnchor::LowerRight, {{350, 40}, {565, 40}, {780, 40}}},
                      LayoutCase{"ColumnUpperLeft", false, TextAnchor::UpperLeft, {{10, 370}, {10, 255}, {10, 140}}},
                      LayoutCase{"ColumnMiddleCenter", false, TextAnchor::MiddleCenter, {{395, 320}, {395, 205}, {395, 90}}},
                      LayoutCase{"ColumnLowerRight", false, TextAnchor::LowerRight, {{780, 270}, {780, 155}, {780, 40}}}),
    [](const auto& pInfo) { return std::string(pInfo.param.name); });
}  // namespace

// The room is 1000 - 20 of padding - 10 of spacing = 970, so both children get 485 whatever width
// they started with, and 300 - 40 = 260 in height. The second one starts at 10 + 485 + 10 = 505.
TEST(LayoutGroup, ControlledSizesShareOrFillTheRoom) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    Object& groupObject = UiTestCanvas::Box(canvasObject, "tabs", 0, 0, 1000, 300);
    auto& group = groupObject.AddComponent<HorizontalLayoutGroup>();
    group.padding = {10, 10, 20, 20};
    group.spacing = 10;
    group.childControlWidth = group.childControlHeight = true;
    group.childForceExpandWidth = group.childForceExpandHeight = true;
    Object& first = UiTestCanvas::Box(groupObject, "first", 0, 0, 50, 50);
    Object& second = UiTestCanvas::Box(groupObject, "second", 0, 0, 500, 50);
    test.Frame();

    // The parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(RectLayout::OwnSize(first), (Vector2{485, 260}));
    EXPECT_EQ(RectLayout::OwnSize(second), (Vector2{485, 260}));
    EXPECT_NEAR(RectLayout::CanvasRect(second).x, 505.0f, 1e-3f);
    test.Frame();
    EXPECT_EQ(RectLayout::OwnSize(first), (Vector2{485, 260})) << "laying out again changes nothing";
}

// The width of 900 is shared out as three slots of 300. Child sizes are not controlled, so the
// dots stay 100 wide and are centred in their slots, at 150, 450 and 750. Without the expansion
// they would sit side by side, with centres at 350, 450 and 550.
TEST(LayoutGroup, ForceExpandWithoutControlSpreadsTheSlots) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    Object& groupObject = UiTestCanvas::Box(canvasObject, "dots", 0, 0, 900, 100);
    auto& group = groupObject.AddComponent<HorizontalLayoutGroup>();
    group.childForceExpandWidth = true;
    group.childAlignment = TextAnchor::MiddleCenter;
    std::vector<Object*> dots;
    for (int i = 0; i < 3; ++i) dots.push_back(&UiTestCanvas::Box(groupObject, "dot", 0, 0, 100, 100));
    test.Frame();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(RectLayout::CanvasRect(*dots[i]).Center().x, 150.0f + 300.0f * i, 1e-3f);
}

// The group's pivot is on its left edge at half height. The item starts after 40 of padding and
// its own pivot is 150 further in, so x is 190; both pivots are at the same height, so y is 0.
TEST(LayoutGroup, ChildPositionIsItsPivotsOffsetFromTheGroupsPivot) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    Object& groupObject = UiTestCanvas::Box(canvasObject, "row", 0, 0, 1000, 200);
    groupObject.Rect().pivot = {0, 0.5f};
    groupObject.AddComponent<HorizontalLayoutGroup>().padding.left = 40;
    Object& item = UiTestCanvas::Box(groupObject, "item", 0, 0, 300, 200);
    item.Rect().pivot = {0.5f, 0.5f};
    test.Frame();
    EXPECT_NEAR(item.localPosition.x, 190.0f, 1e-3f);
    EXPECT_NEAR(item.localPosition.y, 0.0f, 1e-3f);
}

TEST(LayoutGroup, FittedRowGivesItsScrollViewTheRightLength) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    Object& viewObject = UiTestCanvas::ImageBox(canvasObject, "row", 0, 0, 1000, 300).GetObject();
    auto& view = viewObject.AddComponent<ScrollView>();
    view.vertical = false;
    // Starts with no width, so the length checked below can only come from the row fitting itself
    // to its thumbs.
    Object& content = UiTestCanvas::Box(viewObject, "LibertyContentParent", 0, 0, 0, 300);
    view.content = &content;
    auto& row = content.AddComponent<HorizontalLayoutGroup>();
    row.padding = {50, 50, 0, 0};
    row.spacing = 90;
    row.fitWidth = true;
    for (int i = 0; i < 5; ++i) UiTestCanvas::Box(content, "thumb", 0, 0, 300, 250);

    // Before any frame: the view lays its content out when asked.
    view.SetHorizontalNormalizedPosition(1.0f);
    // This comes to 1960. Scrolled fully to the right, the content's right end meets the view's,
    // which puts its position at 1000 - 1960 = -960.
    const float length = 50 + 5 * 300 + 4 * 90 + 50;
    EXPECT_NEAR(RectLayout::OwnSize(content).x, length, 1e-3f);
    EXPECT_NEAR(content.localPosition.x, 1000.0f - length, 1e-2f);

    UiTestCanvas::Box(content, "thumb", 0, 0, 300, 250);
    test.Frame();
    // A sixth thumb adds its own 300 and one more gap of 90.
    EXPECT_NEAR(RectLayout::OwnSize(content).x, length + 390, 1e-3f);
}

// The first line holds one cell and the second two, so they fit to 100 x 40 and 200 x 40. The
// column takes the wider width and the sum of the heights, 200 x 80.
TEST(LayoutGroup, NestedGroupsFitFromTheInsideOut) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    Object& column = UiTestCanvas::Box(canvasObject, "column", 0, 0, 500, 100);
    auto& outer = column.AddComponent<VerticalLayoutGroup>();
    outer.fitWidth = outer.fitHeight = true;
    for (int r = 0; r < 2; ++r) {
        Object& line = UiTestCanvas::Box(column, "line", 0, 0, 10, 10);
        auto& inner = line.AddComponent<HorizontalLayoutGroup>();
        inner.fitWidth = inner.fitHeight = true;
        for (int i = 0; i <= r; ++i) UiTestCanvas::Box(line, "cell", 0, 0, 100, 40);
    }
    // Called on the outer group alone and without a frame, so it has to fit the inner rows first.
    // Measured before that, the lines would still be 10 x 10 and the column would come out as 10 x
    // 20.
    outer.Rebuild();
    EXPECT_EQ(RectLayout::OwnSize(column), (Vector2{200, 80}));
}
