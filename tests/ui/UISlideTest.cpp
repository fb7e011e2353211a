#include <gtest/gtest.h>

#include "ui/UISlide.h"
#include "UiTestScene.h"

namespace {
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
    ui.RunFor(0.6);
    EXPECT_EQ(ui.panel.localPosition, opened);
}

TEST(UISlide, SlidingOutUnderAnInactiveParentOnlyMovesIt) {
    SlidingPanel ui;
    ui.holder.SetActive(false);
    ui.slide.SlideOut(false);
    EXPECT_TRUE(ui.panel.ActiveSelf());
    EXPECT_EQ(ui.panel.localPosition, ui.slide.closedPosition);
}

TEST(UISlide, AnInstantSlideInStillSlides) {
    SlidingPanel ui;
    ui.slide.SlideOut(false);
    ui.RunFor(0.6);
    EXPECT_FALSE(ui.panel.ActiveSelf());
    ui.slide.SlideIn(true);
    ui.RunFor(0.25);
    EXPECT_NE(ui.panel.localPosition, ui.slide.openedPosition);
    ui.RunFor(0.35);
    EXPECT_EQ(ui.panel.localPosition, ui.slide.openedPosition);
}
