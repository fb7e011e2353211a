/*
 * Checks which shape or widget lies under a point, and where layout and canvas scaling put
 * rectangles. The scene tests build objects in an EngineTestScene, whose screen is 1600 by 900
 * pixels, and then query the scene, EventSystem or RectLayout directly. UI positions are given in
 * canvas units, and UiTestCanvas::kScale turns them into screen pixels. The hit tests run a frame
 * between building and querying, while the layout tests read rectangles straight after
 * construction. The Canvas tests use no scene: they overwrite the static Screen values for each
 * display and put them back at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/EngineTestScene.h"
#include "engine/HitShape.h"
#include "engine/UiTestCanvas.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"

namespace {
struct PointCase {
    const char* name;
    Vector2 world;
    bool inside;
};

class TriangleHit : public ::testing::TestWithParam<PointCase> {};

// A unit right triangle on a child of a parent at (10, 0), turned a quarter
// and scaled 2: its world corners are (10, 0), (10, 2) and (8, 0).
TEST_P(TriangleHit, PointQueryInWorldSpace) {
    EngineTestScene test;
    Object& parent = test.scene.CreateObject("parent");
    parent.localPosition = {10, 0, 0};
    parent.localRotation = 90.0f;
    parent.localScale = {2, 2, 1};
    auto& triangle = parent.AddChild("triangle").AddComponent<PolygonCollider2D>();
    triangle.points = {{0, 0}, {1, 0}, {0, 1}};
    test.Frame();

    // The collider answers for itself first and then the scene has to find the same collider, so a
    // failure of only the second check points at the scene's search and not at the polygon
    // geometry.
    EXPECT_EQ(triangle.OverlapPoint(GetParam().world), GetParam().inside);
    EXPECT_EQ(test.scene.OverlapPoint(GetParam().world), GetParam().inside ? &triangle : nullptr);
}

// The long edge runs from (8, 0) to (10, 2), so it is the line y = x - 8. At x = 8.8 it is at 0.8,
// which leaves (8.8, 1.2) outside, while (9, 1) lies exactly on it and counts as inside. (10.5,
// 0.5) would be a hit if the parent's rotation were ignored.
INSTANTIATE_TEST_SUITE_P(Engine, TriangleHit,
                         ::testing::Values(PointCase{"Inside", {9.5f, 0.5f}, true}, PointCase{"BeyondTheLongEdge", {8.8f, 1.2f}, false},
                                           PointCase{"OnACorner", {10.0f, 2.0f}, true}, PointCase{"OnTheLongEdge", {9.0f, 1.0f}, true},
                                           PointCase{"WhereItWasUnturned", {10.5f, 0.5f}, false},
                                           PointCase{"BelowTheBase", {9.0f, -0.01f}, false}),
                         [](const auto& pInfo) { return std::string(pInfo.param.name); });
}  // namespace

TEST(HitShape, NeighboursLeaveNoGapAndInactiveShapesAreNotFound) {
    EngineTestScene test;
    auto& lower = test.scene.CreateObject("lower").AddComponent<PolygonCollider2D>();
    lower.points = {{0, 0}, {1, 0}, {0, 1}};
    Object& upperObject = test.scene.CreateObject("upper");
    auto& upper = upperObject.AddComponent<PolygonCollider2D>();
    upper.points = {{1, 0}, {1, 1}, {0, 1}};
    test.Frame();

    // The point satisfies x + y = 1, the edge both triangles share, so either collider is a valid
    // answer and only a miss is a failure.
    EXPECT_NE(test.scene.OverlapPoint({0.5f, 0.5f}), nullptr) << "the shared edge belongs to one of them";
    EXPECT_EQ(test.scene.OverlapPoint({0.8f, 0.8f}), &upper);
    // No frame runs before the next query: deactivating has to take effect at once.
    upperObject.SetActive(false);
    EXPECT_EQ(test.scene.OverlapPoint({0.8f, 0.8f}), nullptr);
    // Destroying is followed by a frame before the scene is queried again. The remaining collider
    // must still be found after its neighbour has gone.
    upperObject.Destroy();
    test.Frame();
    EXPECT_EQ(test.scene.OverlapPoint({0.2f, 0.2f}), &lower);
}

TEST(RectLayout, AnchorsPivotsAndScalesPlaceTheRectangle) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    // The canvas is 1536 units high at this scale, and its width follows from the 1600 pixel
    // screen.
    const float width = 1600.0f / UiTestCanvas::kScale;

    Object& stretched = canvasObject.AddChild("stretched");
    // Anchored to the whole canvas, the size is an offset from the parent's: 100 units less each
    // way. With the pivot in the middle that leaves a margin of 50 on each side, so the height is
    // 1536 - 100 = 1436.
    stretched.Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}};
    Object& corner = canvasObject.AddChild("corner");
    // Anchor and pivot are both the upper right corner, so the position moves that corner: the
    // right edge lands at width - 10 and the left at width - 110, the top at 1536 - 20 and the
    // bottom at 1536 - 70.
    corner.Rect() = {{1, 1}, {1, 1}, {1, 1}, {100, 50}};
    corner.localPosition = {-10, -20, 0};
    Object& scaled = UiTestCanvas::Box(canvasObject, "scaled", 100, 100, 200, 100);
    scaled.localScale = {2, 2, 1};
    Object& inner = UiTestCanvas::Box(scaled, "inner", 10, 10, 50, 50);

    auto expectRect = [](const Rect& pActual, Rect pExpected) {
        EXPECT_NEAR(pActual.x, pExpected.x, 1e-2f);
        EXPECT_NEAR(pActual.y, pExpected.y, 1e-2f);
        EXPECT_NEAR(pActual.width, pExpected.width, 1e-2f);
        EXPECT_NEAR(pActual.height, pExpected.height, 1e-2f);
    };
    expectRect(RectLayout::CanvasRect(stretched), {50, 50, width - 100, 1436});
    expectRect(RectLayout::CanvasRect(corner), {width - 110, 1536 - 70, 100, 50});
    expectRect(RectLayout::CanvasRect(scaled), {100, 100, 400, 200});
    // The parent's scale applies to offset and size alike: 100 + 2 × 10 = 120 for the origin and 2
    // × 50 = 100 for the side.
    expectRect(RectLayout::CanvasRect(inner), {120, 120, 100, 100});
    expectRect(RectLayout::ScreenRect(inner), {120 * UiTestCanvas::kScale, 120 * UiTestCanvas::kScale, 100 * UiTestCanvas::kScale,
                                               100 * UiTestCanvas::kScale});
    // The own size leaves out scaling, so it stays 50 although the box covers 100 canvas units.
    // The factor of 2 is reported separately by ScaleAbove.
    EXPECT_EQ(RectLayout::OwnSize(inner), (Vector2{50, 50}));
    EXPECT_EQ(RectLayout::ScaleAbove(inner), (Vector2{2, 2}));
}

namespace {
struct RaycastCase {
    const char* name;
    Vector2 canvasPoint;
    const char* expected;  // object name, or null for none
};

class Raycast : public ::testing::TestWithParam<RaycastCase> {};

// back (0..400 square) under front (200..600); a see-through panel over the
// right half that takes no pointer; a decoration that is no target; a second
// canvas with a higher order holding a popup, built first in scene order.
TEST_P(Raycast, TopWidgetUnderTheScreenPoint) {
    EngineTestScene test;
    Object& popupCanvas = test.scene.CreateObject("popupCanvas");
    // The popup's canvas comes first in the scene, so its widget can only win over "under" through
    // the sorting order.
    UiTestCanvas::Make(popupCanvas).sortingOrder = 5;
    UiTestCanvas::ImageBox(popupCanvas, "popup", 1000, 1000, 100, 100);
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    UiTestCanvas::ImageBox(canvasObject, "back", 0, 0, 400, 400);
    UiTestCanvas::ImageBox(canvasObject, "front", 200, 200, 400, 400);
    Object& glass = UiTestCanvas::Box(canvasObject, "glass", 300, 0, 2000, 2000);
    glass.AddComponent<CanvasGroup>().blocksRaycasts = false;
    UiTestCanvas::ImageBox(glass, "glassPane", 0, 0, 2000, 2000);
    UiTestCanvas::ImageBox(canvasObject, "decoration", 0, 0, 100, 100).raycastTarget = false;
    UiTestCanvas::ImageBox(canvasObject, "under", 950, 950, 200, 200);
    Object& hidden = UiTestCanvas::ImageBox(canvasObject, "hidden", 0, 0, 50, 50).GetObject();
    hidden.SetActive(false);
    test.Frame();

    // The case's point is in canvas units, but the raycast takes screen pixels.
    Graphic* hit = EventSystem::Raycast(test.scene, UiTestCanvas::Screen(GetParam().canvasPoint.x, GetParam().canvasPoint.y));
    if (!GetParam().expected) {
        // The streamed name is evaluated only when the check fails, which is when hit is not null.
        EXPECT_EQ(hit, nullptr) << hit->GetObject().name;
    } else {
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->GetObject().name, GetParam().expected);
    }
    EXPECT_EQ(EventSystem::IsPointerOverWidget(test.scene, UiTestCanvas::Screen(GetParam().canvasPoint.x, GetParam().canvasPoint.y)),
              GetParam().expected != nullptr);
}

// (350, 350) lies in back, front and glassPane, and the pane's group lets the pointer through to
// front. (20, 20) is also covered by the decoration and the hidden box, yet gives back. (1050,
// 1050) is inside both popup and under. (400, 100) is on back's right edge, which counts as
// inside, and (700, 100) meets nothing but the glass.
INSTANTIATE_TEST_SUITE_P(Engine, Raycast,
                         ::testing::Values(RaycastCase{"OnlyBack", {100, 100}, "back"}, RaycastCase{"LaterSiblingOnTop", {250, 250}, "front"},
                                           RaycastCase{"ThroughAGroupThatTakesNoPointer", {350, 350}, "front"},
                                           RaycastCase{"NotATargetNorInactive", {20, 20}, "back"},
                                           RaycastCase{"HigherCanvasWins", {1050, 1050}, "popup"},
                                           RaycastCase{"OnTheEdge", {400, 100}, "back"}, RaycastCase{"Nothing", {700, 100}, nullptr}),
                         [](const auto& pInfo) { return std::string(pInfo.param.name); });
}  // namespace

TEST(RectLayout, UiWorldPositionIsThePivotInScreenPixels) {
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    UiTestCanvas::Make(canvasObject);
    Object& panel = UiTestCanvas::Box(canvasObject, "panel", 100, 100, 400, 400);
    panel.localScale = {2, 2, 1};
    Object& balloon = UiTestCanvas::Box(panel, "balloon", 10, 20, 50, 50);
    balloon.Rect().pivot = {0.5f, 0.5f};
    const float k = UiTestCanvas::kScale;

    // Its pivot sits at its anchored position, scaled by the panel: 100 + 2 × 10 across, 100 + 2 × 20 up.
    EXPECT_NEAR(balloon.Position().x, 120 * k, 1e-3f);
    EXPECT_NEAR(balloon.Position().y, 140 * k, 1e-3f);

    // The target is in screen pixels, with no canvas scale applied. As the pivot is in the middle
    // of the box, the centre of its screen rectangle must land on the same point.
    balloon.SetPosition({500, 300, 0});
    EXPECT_NEAR(balloon.Position().x, 500.0f, 1e-3f);
    EXPECT_NEAR(balloon.Position().y, 300.0f, 1e-3f);
    EXPECT_NEAR(RectLayout::ScreenRect(balloon).Center().x, 500.0f, 1e-3f);

    test.Frame();
    // Half a second is 32 steps of 1/64, so the tween's end falls exactly on the last frame that
    // RunFor runs.
    test.scene.Tweens().MoveTo(balloon, {800, 450, 0}, {.time = 0.5f});
    test.RunFor(0.5);
    EXPECT_NEAR(RectLayout::ScreenRect(balloon).Center().x, 800.0f, 1e-3f);
    EXPECT_NEAR(RectLayout::ScreenRect(balloon).Center().y, 450.0f, 1e-3f);
}

// A canvas with finger units scales up on a small dense screen so that they
// measure 9 mm, and keeps its reference scale where that is already enough.
TEST(Canvas, FingerUnitsAreNineMillimetresOnEveryDisplay) {
    struct Case {
        int width, height;
        float dpi;
        float scale;
    };
    // Screen is shared by the whole test program. EngineTestScene sets width and height anew but
    // not the dpi, so a changed dpi would carry over into later tests.
    const float saved[] = {static_cast<float>(Screen::width), static_cast<float>(Screen::height), Screen::dpi};
    // The expected scale is the larger of height / 1536 and the one that makes 130 units 9 mm
    // long. At 844 × 390 and 153 dpi, 9 mm is about 54.2 pixels, giving 0.417 against 0.254 from
    // the height. At 2048 × 1536 and 264 dpi the finger rule gives only 0.72, so 1.0 stays.
    for (const Case& c : {Case{1600, 900, 96, 900.0f / 1536.0f}, Case{844, 390, 153, 9.0f / 25.4f * 153 / 130},
                          Case{2340, 1080, 400, 9.0f / 25.4f * 400 / 130}, Case{2048, 1536, 264, 1.0f}}) {
        Screen::width = c.width;
        Screen::height = c.height;
        Screen::dpi = c.dpi;
        Canvas canvas;
        canvas.fingerUnits = 130;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        // The small allowance absorbs float rounding where the finger rule sets the scale and both
        // sides are equal.
        EXPECT_GE(130 * canvas.ScaleFactor() + 1e-3f, 9.0f / 25.4f * c.dpi) << c.width << "x" << c.height;
        // Zero switches the finger rule off, leaving the height alone to set the scale.
        canvas.fingerUnits = 0;
        EXPECT_NEAR(canvas.ScaleFactor(), c.height / 1536.0f, 1e-4f) << c.width << "x" << c.height;
    }
    // The checks above are EXPECTs, which carry on after a failure, so this restoring is reached
    // even then.
    Screen::width = static_cast<int>(saved[0]);
    Screen::height = static_cast<int>(saved[1]);
    Screen::dpi = saved[2];
}

// A floor of canvas width stops that growth where a page would no longer fit
// across: on a small phone the canvas keeps the floor's width, elsewhere the
// floor changes nothing.
TEST(Canvas, AWidthFloorStopsTheFingerGrowthOnNarrowScreens) {
    struct Case {
        int width, height;
        float dpi;
        float scale;
    };
    const float saved[] = {static_cast<float>(Screen::width), static_cast<float>(Screen::height), Screen::dpi};
    // At 640 × 360 the finger scale of 0.417 would leave only about 1535 units across, so the
    // floor lowers it to 640 / 2000 = 0.32. At 844 × 390 the same finger scale leaves about 2024
    // units, just above the floor, and the scale is unchanged.
    for (const Case& c : {Case{640, 360, 153, 640.0f / 2000}, Case{844, 390, 153, 9.0f / 25.4f * 153 / 130},
                          Case{1600, 900, 96, 900.0f / 1536.0f}, Case{2340, 1080, 400, 9.0f / 25.4f * 400 / 130}}) {
        Screen::width = c.width;
        Screen::height = c.height;
        Screen::dpi = c.dpi;
        Canvas canvas;
        canvas.fingerUnits = 130;
        canvas.leastWidthUnits = 2000;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        EXPECT_GE(canvas.CanvasRect().width + 1e-2f, 2000.0f) << c.width << "x" << c.height;
    }
    Screen::width = static_cast<int>(saved[0]);
    Screen::height = static_cast<int>(saved[1]);
    Screen::dpi = saved[2];
}
