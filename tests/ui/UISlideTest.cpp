/*
 * Drives UISlide on a 200 by 100 panel inside a 400 by 400 holder and checks where the panel
 * stands and whether it is active. Three tests share SlidingPanel, which adds the slide to an open
 * panel; the last one uses AddClosed, which begins closed. Each test starts a slide, runs the
 * virtual clock part-way or past its end, then compares positions.
 */
#include <gtest/gtest.h>

#include "ui/UISlide.h"
#include "UiTestScene.h"

namespace {
// The base class builds the canvas first, then the members follow in declaration order. The slide
// must stay last because Setup uses the panel.
struct SlidingPanel : UiTestScene {
    Object& holder = Widget("Holder", nullptr, {400, 400});
    Object& panel = Widget("Panel", &holder, {200, 100});
    UISlide& slide = Setup();

    UISlide& Setup() {
        auto& added = panel.AddComponent<UISlide>();
        added.slideCloseDirection = {-1.0f, 0.0f};
        added.animationDurationIn = 0.5f;
        added.animationDurationOut = 0.5f;
        added.isLocal = true;
        Frame();
        return added;
    }
};
}  // namespace

TEST(UISlide, AnInstantSlideOutHidesWhereItStandsAndASlideInShowsItThere) {
    SlidingPanel ui;
    const Vector3 opened = ui.panel.localPosition;
    ui.slide.SlideOut(true);
    EXPECT_FALSE(ui.panel.ActiveSelf());
    EXPECT_EQ(ui.panel.localPosition, opened);

    ui.slide.SlideIn(false);
    EXPECT_TRUE(ui.panel.ActiveSelf());
    // 0.6 s is 36 frames, a little past the 0.5 s animation.
    ui.RunFor(0.6);
    EXPECT_EQ(ui.panel.localPosition, opened);
}

TEST(UISlide, SlidingOutUnderAnInactiveParentOnlyMovesIt) {
    SlidingPanel ui;
    ui.holder.SetActive(false);
    ui.slide.SlideOut(false);
    // ActiveSelf is the panel's own flag, so the inactive holder does not change it. No frame runs
    // here: the move must be immediate.
    EXPECT_TRUE(ui.panel.ActiveSelf());
    EXPECT_EQ(ui.panel.localPosition, ui.slide.closedPosition);
}

TEST(UISlide, AnInstantSlideInStillSlides) {
    SlidingPanel ui;
    ui.slide.SlideOut(false);
    ui.RunFor(0.6);
    EXPECT_FALSE(ui.panel.ActiveSelf());
    ui.slide.SlideIn(true);
    // 15 of the 30 frames a 0.5 s slide takes, so the panel must still be on its way.
    ui.RunFor(0.25);
    EXPECT_NE(ui.panel.localPosition, ui.slide.openedPosition);
    ui.RunFor(0.35);
    EXPECT_EQ(ui.panel.localPosition, ui.slide.openedPosition);
}

TEST(UISlide, TheScreensSlideStartsClosedAndEasesOutBothWays) {
    UiTestScene ui;
    Object& holder = ui.Widget("Holder", nullptr, {400, 400});
    Object& panel = ui.Widget("Panel", &holder, {200, 100});
    panel.localPosition = {30, 0, 0};
    UISlide& slide = UISlide::AddClosed(panel, {0, -1.5f}, 0.3f);
    ui.Frame();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(panel.localPosition, slide.closedPosition);
    EXPECT_FLOAT_EQ(slide.openedPosition.x, 30.0f);
    EXPECT_LT(slide.closedPosition.y, slide.openedPosition.y);

    slide.SlideIn(false);
    ui.RunFor(0.15);
    const float halfWay = (slide.closedPosition.y + slide.openedPosition.y) * 0.5f;
    EXPECT_GT(panel.localPosition.y, halfWay) << "easing out: more than half the way in half the time";
    ui.RunFor(0.2);
    EXPECT_EQ(panel.localPosition, slide.openedPosition);

    slide.SlideOut(false);
    ui.RunFor(0.15);
    // Closed lies below opened, so being below the middle means more than half the way out.
    EXPECT_LT(panel.localPosition.y, halfWay);
    ui.RunFor(0.2);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(panel.localPosition, slide.closedPosition);
}
