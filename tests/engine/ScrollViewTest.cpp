/*
 * Drives a scroll view the way a player does: finger events are fed to the input, frames are run,
 * and the content's position, the view's velocity and its normalized position are read back.
 * RowScene supplies the usual set-up, and its Drag turns canvas units into the screen pixels the
 * input expects. Input takes effect only when a frame runs, so each feed is followed by one.
 * Content moves to negative x as the row scrolls forward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/EngineTestScene.h"
#include "engine/Log.h"
#include "engine/UiTestCanvas.h"
#include "engine/ui/ScrollView.h"

namespace {
// A 1000 x 400 viewport at the canvas' corner over a 3000 x 400 row.
class RowScene {
public:
    // The row's image gives the pointer something to hit, and the vertical axis is off, so only x
    // may change. The frame at the end lets the new components start before a test touches them.
    explicit RowScene(ScrollView::MovementType pMovement = ScrollView::MovementType::Elastic) {
        canvasObject.AddComponent<EventSystem>();
        UiTestCanvas::Make(canvasObject);
        Object& row = UiTestCanvas::ImageBox(canvasObject, "row", 0, 0, 1000, 400).GetObject();
        view = &row.AddComponent<ScrollView>();
        view->vertical = false;
        view->movementType = pMovement;
        content = &UiTestCanvas::Box(row, "content", 0, 0, 3000, 400);
        view->content = content;
        test.Frame();
    }

    // Presses at pFrom and moves pStep canvas units a frame, pSteps times; releases when asked.
    void Drag(Vector2 pFrom, Vector2 pStep, int pSteps, bool pRelease = true) {
        // The press gets a frame of its own, so the first move is seen as a move and not as part
        // of the press. With pRelease false finger 0 stays down, and the caller has to feed the
        // release at the last point, pFrom + pSteps * pStep.
        Vector2 at = pFrom;
        Input::FeedFingerDown(0, UiTestCanvas::Screen(at.x, at.y));
        test.Frame();
        for (int i = 0; i < pSteps; ++i) {
            at = at + pStep;
            Input::FeedFingerMove(0, UiTestCanvas::Screen(at.x, at.y));
            test.Frame();
        }
        if (!pRelease) return;
        Input::FeedFingerUp(0, UiTestCanvas::Screen(at.x, at.y));
        test.Frame();
    }

    float X() const { return content->localPosition.x; }

    // Declaration order matters: canvasObject is created from test.scene in its initializer, so
    // test has to come first.
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    ScrollView* view = nullptr;
    Object* content = nullptr;
};

// contentX is -normalized * 2000, the 3000 of the row less the 1000 of the viewport: 0.25 gives
// -500. Values outside 0 to 1 are kept and not clamped, so 1.5 gives -3000.
struct PositionCase {
    float normalized;
    float contentX;
};

class NormalizedPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(NormalizedPosition, MapsToTheHiddenPartOfTheContent) {
    RowScene row;
    row.view->SetHorizontalNormalizedPosition(GetParam().normalized);
    EXPECT_NEAR(row.X(), GetParam().contentX, 1e-2f);
    EXPECT_NEAR(row.view->HorizontalNormalizedPosition(), GetParam().normalized, 1e-5f);

    // Moving the content directly, without the setter, shows that the normalized position is
    // worked out from where the content is and is not a remembered value.
    row.content->localPosition.x = GetParam().contentX;
    EXPECT_NEAR(row.view->NormalizedPosition().x, GetParam().normalized, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Engine, NormalizedPosition,
                         ::testing::Values(PositionCase{0.0f, 0.0f}, PositionCase{0.25f, -500.0f}, PositionCase{1.0f, -2000.0f},
                                           PositionCase{1.5f, -3000.0f}, PositionCase{-0.1f, 200.0f}));
}  // namespace

// With nothing hidden there is no length to divide by, so the answer depends only on which side of
// the start the content lies: 0 at the start or right of it, 1 as soon as it is left of it. The
// vertical axis is such a case from the beginning, 400 in 400.
TEST(ScrollView, AxisWithNothingHiddenReadsZeroOrOne) {
    RowScene row;
    EXPECT_EQ(row.view->VerticalNormalizedPosition(), 0.0f);
    row.content->SetSizeDelta({500, 400});
    EXPECT_EQ(row.view->HorizontalNormalizedPosition(), 0.0f);
    row.content->localPosition.x = 600;
    EXPECT_EQ(row.view->HorizontalNormalizedPosition(), 0.0f) << "a short row counts as the view's width";
    row.content->localPosition.x = -1;
    EXPECT_EQ(row.view->HorizontalNormalizedPosition(), 1.0f);
}

TEST(ScrollView, DragFollowsTheFingerThenGlidesAndSlowsDown) {
    RowScene row;
    std::vector<float> reported;
    row.view->AddValueChangedListener([&](Vector2 p) { reported.push_back(p.x); });
    // The finger travels 10 * 20 = 200 units, but the move that begins the drag does not shift the
    // content, which leaves 9 * 20 = 180.
    row.Drag({900, 200}, {-20, 0}, 10, false);
    // The drag begins once the finger has left the threshold, at the first move.
    EXPECT_NEAR(row.X(), -180.0f, 1e-2f);
    EXPECT_TRUE(row.view->IsDragging());
    EXPECT_EQ(row.content->localPosition.y, 0.0f) << "the vertical axis is off";

    Input::FeedFingerUp(0, UiTestCanvas::Screen(700, 200));
    row.test.Frame();
    EXPECT_FALSE(row.view->IsDragging());
    const float released = row.view->velocity.x;
    EXPECT_LT(released, -500.0f);
    const float atRelease = row.X();

    row.test.RunFor(1.0);
    EXPECT_NEAR(row.view->velocity.x / released, 0.135f, 0.002f) << "decelerationRate is what is left after a second";
    EXPECT_LT(row.X(), atRelease);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back(), row.view->HorizontalNormalizedPosition(), 1e-5f);

    // Five seconds after the release about 0.135 to the fifth power, some 0.00005, of the speed
    // would be left, so even thousands of units a second have fallen below the stopping limit.
    row.test.RunFor(4.0);
    EXPECT_EQ(row.view->velocity.x, 0.0f) << "a crawl under one unit a second stops";
    const std::size_t reports = reported.size();
    row.test.RunFor(0.5);
    EXPECT_EQ(reported.size(), reports) << "no report while nothing moves";
}

TEST(ScrollView, StopMovementAndAPressHaltTheGlide) {
    RowScene row;
    row.Drag({900, 200}, {-30, 0}, 5);
    // Without a glide under way the checks below would pass for a view that ignores StopMovement.
    ASSERT_NE(row.view->velocity.x, 0.0f);
    row.view->StopMovement();
    const float stopped = row.X();
    row.test.RunFor(0.25);
    EXPECT_EQ(row.X(), stopped);

    row.Drag({900, 200}, {-30, 0}, 5);
    // A second finger that only presses, without moving, has to catch the gliding row.
    Input::FeedFingerDown(1, UiTestCanvas::Screen(500, 200));
    row.test.Frame();
    EXPECT_EQ(row.view->velocity.x, 0.0f);
    const float held = row.X();
    row.test.RunFor(0.25);
    EXPECT_EQ(row.X(), held);
}

TEST(ScrollView, ElasticEdgeGivesWayAndSpringsBack) {
    RowScene row;
    // The finger goes 240 units to the right, of which the 200 after the first move count. The row
    // already stands at its left edge, so each of them pulls past it.
    row.Drag({100, 200}, {40, 0}, 6, false);
    EXPECT_GT(row.X(), 0.0f);
    EXPECT_LT(row.X(), 200.0f) << "past the edge the row follows less than the finger";
    Input::FeedFingerUp(0, UiTestCanvas::Screen(340, 200));
    row.test.Frame();
    row.test.RunFor(1.0);
    EXPECT_NEAR(row.X(), 0.0f, 0.5f);
    EXPECT_EQ(row.view->velocity.x, 0.0f);
}

TEST(ScrollView, ClampedRowNeverLeavesTheViewport) {
    RowScene row(ScrollView::MovementType::Clamped);
    row.Drag({100, 200}, {40, 0}, 6);
    EXPECT_EQ(row.X(), 0.0f);
    // The drag alone brings the row to about -4 * 150 = -600. The glide has to carry it the rest
    // of the way to the end at -2000, where the clamp holds it.
    row.Drag({900, 200}, {-150, 0}, 5);
    row.test.RunFor(3.0);
    EXPECT_GE(row.X(), -2000.0f);
    EXPECT_NEAR(row.view->HorizontalNormalizedPosition(), 1.0f, 1e-4f);
}

namespace {
// Hands the drag to the outer view when it runs mainly along the outer view's
// axis, switching the inner view off meanwhile.
class HandOver : public Component, public IPointerHandler {
public:
    ScrollView* inner = nullptr;
    ScrollView* outer = nullptr;
    bool handing = false;

    bool HandlesDrag() const override { return true; }
    // Decides once per drag, from the whole way since the press; a tie stays with the inner view.
    // The outer view gets its own OnBeginDrag with the same event, since it receives the later
    // moves only through this component.
    void OnBeginDrag(PointerEventData& pData) override {
        const Vector2 moved = pData.position - pData.pressPosition;
        if (std::fabs(moved.y) <= std::fabs(moved.x)) return;
        handing = true;
        inner->SetEnabled(false);
        outer->OnBeginDrag(pData);
    }
    void OnDrag(PointerEventData& pData) override {
        if (handing) outer->OnDrag(pData);
    }
    void OnEndDrag(PointerEventData& pData) override {
        // A drag that was never handed over belongs to the inner view, so the outer one must not
        // see an end without a beginning. Otherwise the inner view is switched on again here,
        // ready for the next press.
        if (!handing) return;
        handing = false;
        inner->SetEnabled(true);
        outer->OnEndDrag(pData);
    }
};
}  // namespace

TEST(ScrollView, NestedViewHandsAVerticalDragToTheOuterOne) {
    RowScene page;
    // The row scrolls sideways inside a page that scrolls up and down.
    ScrollView& outer = *page.view;
    outer.horizontal = false;
    outer.vertical = true;
    // The page's content is as high as its viewport, 400 in 400, so there is nothing to scroll to.
    // Unrestricted movement lets it follow the finger one to one all the same, which keeps the
    // expected numbers simple.
    outer.movementType = ScrollView::MovementType::Unrestricted;
    Object& innerRow = UiTestCanvas::ImageBox(*page.content, "innerRow", 0, 0, 1000, 200).GetObject();
    auto& inner = innerRow.AddComponent<ScrollView>();
    inner.vertical = false;
    Object& innerContent = UiTestCanvas::Box(innerRow, "innerContent", 0, 0, 3000, 200);
    inner.content = &innerContent;
    auto& handOver = innerRow.AddComponent<HandOver>();
    handOver.inner = &inner;
    handOver.outer = &outer;
    page.test.Frame();

    // Six moves of 20 with the first one spent on beginning the drag: 100 units for the outer
    // content, and likewise -100 for the inner content in the sideways drag below.
    page.Drag({500, 100}, {0, 20}, 6, false);
    EXPECT_TRUE(handOver.handing);
    EXPECT_FALSE(inner.IsEnabled());
    EXPECT_NEAR(page.content->localPosition.y, 100.0f, 1e-2f);
    EXPECT_EQ(innerContent.localPosition.x, 0.0f);
    Input::FeedFingerUp(0, UiTestCanvas::Screen(500, 220));
    page.test.Frame();
    EXPECT_TRUE(inner.IsEnabled());
    EXPECT_FALSE(outer.IsDragging());

    // Puts the page back and removes the speed left by the first drag, so that any vertical
    // movement seen below comes from the second.
    page.content->localPosition = {};
    outer.StopMovement();
    page.Drag({500, 100}, {-20, 0}, 6, false);
    EXPECT_FALSE(handOver.handing);
    EXPECT_NEAR(innerContent.localPosition.x, -100.0f, 1e-2f) << "a sideways drag stays with the row";
    EXPECT_EQ(page.content->localPosition.y, 0.0f);
}

TEST(ScrollView, WithoutContentItSaysSoAndIgnoresDrags) {
    // Declared before the scene, so the capture is already listening when the view logs its
    // complaint.
    LogCapture log;
    EngineTestScene test;
    Object& canvasObject = test.scene.CreateObject("canvas");
    canvasObject.AddComponent<EventSystem>();
    UiTestCanvas::Make(canvasObject);
    auto& view = UiTestCanvas::ImageBox(canvasObject, "emptyRow", 0, 0, 1000, 400).GetObject().AddComponent<ScrollView>();
    test.Frame();
    Input::FeedFingerDown(0, UiTestCanvas::Screen(500, 200));
    test.Frame();
    Input::FeedFingerMove(0, UiTestCanvas::Screen(300, 200));
    test.Frame();
    Input::FeedFingerUp(0, UiTestCanvas::Screen(300, 200));
    test.Frame();
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(view.HorizontalNormalizedPosition(), 0.0f);
    EXPECT_TRUE(log.Contains("ScrollView on \"emptyRow\" has no content"));
}

// Content a view scrolled away is not there to tap: a point outside the view
// reaches what lies under it (a title bar), never the hidden content.
TEST(ScrollView, ContentScrolledOutOfTheViewTakesNoTap) {
    RowScene scene;
    Object& outside = UiTestCanvas::ImageBox(scene.canvasObject, "outside", 1200, 0, 300, 400).GetObject();
    // First in scene order: under the view, as a title bar under a page's body.
    outside.SetSiblingIndex(0);
    Image& hidden = UiTestCanvas::ImageBox(*scene.content, "hidden", 1200, 0, 300, 400);
    Image& shown = UiTestCanvas::ImageBox(*scene.content, "shown", 100, 0, 300, 400);
    scene.test.Frame();
    EXPECT_EQ(EventSystem::Raycast(scene.test.scene, UiTestCanvas::Screen(250, 200)), &shown);
    // Both boxes cover canvas x 1200 to 1500, but the viewport ends at 1000, so the hidden one is
    // cut off there. Moved by -1000 it covers 200 to 500, and the point at 250 hits it.
    EXPECT_EQ(EventSystem::Raycast(scene.test.scene, UiTestCanvas::Screen(1350, 200)), outside.GetComponent<Image>());
    // Scrolled so that the hidden box comes into the view: now it takes the tap.
    scene.content->localPosition.x = -1000;
    scene.test.Frame();
    EXPECT_EQ(EventSystem::Raycast(scene.test.scene, UiTestCanvas::Screen(250, 200)), &hidden);
}
