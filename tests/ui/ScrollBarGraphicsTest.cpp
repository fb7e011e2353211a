/*
 * Tests a horizontal row that is moved by flings or by arrow presses and comes to rest on whole
 * items. The scene lays out the items, takes the reference point from the first one, and feeds
 * finger input through the event system. The tests then compare the content's x with multiples of
 * the item step, and check the arrows and the paging state.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "ui/ScrollBarGraphics.h"
#include "UiTestScene.h"

namespace {
// A paged row of equal items, 200 wide with 90 between them, 20 from the left.
struct PagedRow : UiTestScene {
    Object& viewport = Widget("Row", nullptr, {1000, 200});
    Object& content = Widget("Content", &viewport, {0, 150});
    Object& left = Widget("Left");
    Object& right = Widget("Right");
    ScrollView& view = viewport.AddComponent<ScrollView>();
    ScrollBarGraphics& paging = viewport.AddComponent<ScrollBarGraphics>();

    explicit PagedRow(int pItemCount) {
        scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        viewport.AddComponent<Image>();
        // Anchored and pivoted at the left edge, so the content's local x is 0 at the start and
        // goes negative as the row moves on.
        content.Rect().anchorMin = content.Rect().anchorMax = content.Rect().pivot = {0.0f, 0.5f};
        auto& layout = content.AddComponent<HorizontalLayoutGroup>();
        layout.padding.left = 20;
        layout.spacing = ScrollBarGraphics::itemSpacing;
        layout.childAlignment = TextAnchor::MiddleLeft;
        layout.fitWidth = true;
        for (int i = 0; i < pItemCount; ++i) {
            Object& item = Widget("Item" + std::to_string(i), &content, {200, 150});
            item.Rect().pivot = {0.0f, 0.5f};
            item.AddComponent<Image>();
        }
        view.content = &content;
        view.vertical = false;
        paging.LeftArrow = &left;
        paging.RightArrow = &right;
        paging._imageTemplate = content.ChildCount() > 0 ? content.GetChild(0) : &viewport;
        Frame();
        // The first item's position can be read only after the frame above has laid out the row.
        paging._pivotPointX = static_cast<int>(std::lround(content.GetChild(0)->Position().x));
        paging._timeForTransition = 0.3f;
        paging._timeForSnap = 0.25f;
        paging._snapSensitivity = 200.0f;
        Frame();
        Frame();
    }

    Vector2 Centre() const { return RectLayout::ScreenRect(viewport).Center(); }

    // Drags in six equal steps and then lifts the finger, with a frame after each event: -25 a
    // frame makes 150 pixels to the left. The sign gives the direction.
    void Fling(float pPixelsPerFrame) {
        Vector2 at = Centre();
        Input::FeedFingerDown(1, at);
        Frame();
        for (int i = 0; i < 6; ++i) {
            at.x += pPixelsPerFrame;
            Input::FeedFingerMove(1, at);
            Frame();
        }
        Input::FeedFingerUp(1, at);
        Frame();
    }
};

// Content x that puts item pIndex on the reference point.
float Page(int pIndex) { return -290.0f * static_cast<float>(pIndex); }
}  // namespace

TEST(ScrollBarGraphics, FittingCountFollowsTheScreenShape) {
    EXPECT_EQ(ScrollBarGraphics::FittingItemCount(1.7f), 4);
    EXPECT_EQ(ScrollBarGraphics::FittingItemCount(16.0f / 9.0f), 4);
    EXPECT_EQ(ScrollBarGraphics::FittingItemCount(4.0f / 3.0f), 3);
}

TEST(ScrollBarGraphics, AFlingSnapsOnceWhenTheRowSlowsDown) {
    Input::Reset();
    PagedRow row(10);
    ASSERT_EQ(row.paging._fittingItemCount, 4);
    row.Fling(-25.0f);
    // The release alone does not snap. The row is still gliding and has to slow down first.
    EXPECT_FALSE(row.paging._hasTriggered);
    EXPECT_LT(row.content.localPosition.x, 0.0f);

    row.RunFor(4.0);
    EXPECT_TRUE(row.paging._hasTriggered);
    const float snapped = row.content.localPosition.x;
    // The reverse of Page: a content x of -580 gives index 2.
    const int index = static_cast<int>(std::lround(-snapped / 290.0f));
    EXPECT_GE(index, 1);
    // With ten items and four fitting, the leftmost index can be 6 at most, which shows items 6 to
    // 9.
    EXPECT_LE(index, 10 - 4) << "the last page stays full";
    EXPECT_NEAR(snapped, Page(index), 0.01f);
    EXPECT_TRUE(row.left.ActiveSelf());

    // No new release, no new snap.
    row.content.localPosition.x = snapped - 100.0f;
    row.RunFor(1.0);
    EXPECT_NEAR(row.content.localPosition.x, snapped - 100.0f, 0.01f);
    Input::Reset();
}

TEST(ScrollBarGraphics, ArrowPressesDuringAMoveOrItsSnapAreIgnored) {
    PagedRow row(10);
    EXPECT_FALSE(row.left.ActiveSelf());
    EXPECT_TRUE(row.right.ActiveSelf());

    row.paging.MoveFeed(-1);
    row.RunFor(0.1);
    // Comes 0.1 seconds into a 0.3 second move. Had it counted, the row would head for Page(2).
    row.paging.MoveFeed(-1);
    row.RunFor(0.3);
    EXPECT_NEAR(row.content.localPosition.x, Page(1), 0.01f);

    // About 0.4 seconds after the first press, while the move and its snap take 0.3 + 0.25 = 0.55.
    row.paging.MoveFeed(-1);  // inside the snap and its margin
    row.RunFor(0.4);
    EXPECT_NEAR(row.content.localPosition.x, Page(1), 0.01f);
    EXPECT_TRUE(row.paging.canClick);

    row.paging.MoveFeed(-1);
    row.RunFor(0.7);
    EXPECT_NEAR(row.content.localPosition.x, Page(2), 0.01f);
    EXPECT_TRUE(row.left.ActiveSelf());
}

TEST(ScrollBarGraphics, APageBackNeverGoesRightOfTheStart) {
    PagedRow row(10);
    // Between item 0 and item 1, at a place that counts as index 1. A full step back from here
    // would end at 90, so the move has to stop at 0 instead.
    row.content.localPosition.x = -200.0f;
    row.Frame();
    ASSERT_EQ(row.paging._GetLeftMostIndex(), 1);
    row.paging.MoveFeed(1);
    // Halfway through the move, to show that the row does not overshoot on its way either.
    row.RunFor(0.15);
    EXPECT_LE(row.content.localPosition.x, 0.0f);
    row.RunFor(0.8);
    EXPECT_NEAR(row.content.localPosition.x, 0.0f, 0.01f);
    EXPECT_FALSE(row.left.ActiveSelf());
}

TEST(ScrollBarGraphics, ARowThatFitsNeverSnapsAndHasNoRightArrow) {
    PagedRow row(4);
    EXPECT_FALSE(row.right.ActiveSelf());
    PointerEventData release;
    row.paging.OnEndDrag(release);
    row.Frame();
    // The release is marked as dealt with, yet no tween is started, because four items already
    // fit.
    EXPECT_TRUE(row.paging._hasTriggered);
    EXPECT_FALSE(row.scene.Tweens().HasTweens(row.content));
    EXPECT_FALSE(row.right.ActiveSelf());
}
