/*
 * Tests a slideshow that turns by a timer, follows swipes, and lights one dot for the current
 * image. The scene sets all timings itself, so the tests can tell from the elapsed time which
 * index, dot and content position to expect. A swipe that changes the image stops the timer until
 * the slideshow is switched off and on again.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "ui/SlideshowScript.h"
#include "UiTestScene.h"

namespace {
// Three 400-wide images 10 apart, one dot each, a new image every second.
struct Slideshow : UiTestScene {
    Object& viewport = Widget("Slides", nullptr, {400, 300});
    Object& images = Widget("Images", &viewport, {0, 300});
    Object& dots = Widget("Dots");
    ScrollView& view = viewport.AddComponent<ScrollView>();
    SlideshowScript& show = viewport.AddComponent<SlideshowScript>();

    Slideshow() {
        scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        viewport.AddComponent<Image>();
        dots.localPosition = {0, -250, 0};
        // With the left edge as origin and a step of 400 + 10, the images rest at x 0, -410 and
        // -820.
        images.Rect().anchorMin = images.Rect().anchorMax = images.Rect().pivot = {0.0f, 0.5f};
        auto& layout = images.AddComponent<HorizontalLayoutGroup>();
        layout.spacing = 10;
        layout.childAlignment = TextAnchor::MiddleLeft;
        layout.fitWidth = true;
        for (int i = 0; i < 3; ++i) {
            // Image and dot are added in the same pass, so that both have the same child index.
            Widget("Image" + std::to_string(i), &images, {400, 300}).AddComponent<Image>();
            Widget("Dot" + std::to_string(i), &dots, {20, 20}).AddComponent<Image>();
        }
        view.content = &images;
        view.vertical = false;
        // Without inertia the row does not glide on after the release, so what moves it then is
        // the slideshow.
        view.inertia = false;
        show._imageContainer = &images;
        show._pointContainer = &dots;
        show._snapTime = 0.2f;
        show._transitionTime = 0.3f;
        show._slideSensitivity = 0.05f;
        show.TimeForEachSlide = 1.0f;
        show._pipColorActivated = Color::Red();
        show._pipColorDeactivated = Color::White();
        Frame();
    }

    // Returns the index of the red dot, or -1 if none is red. It uses EXPECT because GoogleTest's
    // fatal ASSERT cannot be used in a function that returns a value.
    int LitDot() const {
        int lit = -1;
        for (int i = 0; i < 3; ++i) {
            if (dots.GetChild(i)->GetComponent<Image>()->color == Color::Red()) {
                EXPECT_EQ(lit, -1) << "one dot at a time";
                lit = i;
            }
        }
        return lit;
    }

    void Swipe(float pPixels) {
        Vector2 at = RectLayout::ScreenRect(viewport).Center();
        Input::FeedFingerDown(1, at);
        Frame();
        for (int i = 0; i < 5; ++i) {
            // Five equal steps with a frame each: 120 pixels move 24 at a time. A positive
            // distance pulls towards the previous image.
            at.x += pPixels / 5.0f;
            Input::FeedFingerMove(1, at);
            Frame();
        }
        Input::FeedFingerUp(1, at);
        Frame();
    }
};
}  // namespace

TEST(SlideshowScript, TurnsByItselfAndWrapsAround) {
    Slideshow ui;
    EXPECT_EQ(ui.show._index, 0);
    EXPECT_EQ(ui.LitDot(), 0);
    // The first turn starts after 1 second and takes 0.3, so it is complete at 1.4.
    ui.RunFor(1.4);
    EXPECT_EQ(ui.show._index, 1);
    EXPECT_EQ(ui.LitDot(), 1);
    EXPECT_NEAR(ui.images.localPosition.x, -410.0f, 0.01f);
    // Brings the total to 3.5 seconds, enough for the turn to image 2 and the one back to image 0.
    ui.RunFor(2.1);
    EXPECT_EQ(ui.show._index, 0);
    EXPECT_NEAR(ui.images.localPosition.x, 0.0f, 0.01f);
}

TEST(SlideshowScript, SwipingBackOnTheFirstImageShowsTheLastAndStopsTheTurns) {
    Input::Reset();
    Slideshow ui;
    ui.Swipe(120.0f);
    EXPECT_EQ(ui.show._index, 2);
    EXPECT_EQ(ui.LitDot(), 2);
    EXPECT_FALSE(ui.show._continue);
    // Three slide times pass without a turn, as the swipe has stopped the timer.
    ui.RunFor(3.0);
    EXPECT_EQ(ui.show._index, 2);
    EXPECT_NEAR(ui.images.localPosition.x, -820.0f, 0.01f);

    // Switching the object off and on starts the show over: it is back on image 0 and turns by
    // itself again.
    ui.viewport.SetActive(false);
    ui.Frame();
    ui.viewport.SetActive(true);
    ui.Frame();
    EXPECT_EQ(ui.show._index, 0);
    ui.RunFor(1.2);
    EXPECT_EQ(ui.show._index, 1);
    Input::Reset();
}

TEST(SlideshowScript, AShortSwipeSpringsBack) {
    Input::Reset();
    Slideshow ui;
    ui.RunFor(1.4);
    ASSERT_EQ(ui.show._index, 1);
    // 12 pixels are too few to change the image, and the 0.3 seconds after them outlast the 0.2
    // second snap back.
    ui.Swipe(-12.0f);
    ui.RunFor(0.3);
    EXPECT_EQ(ui.show._index, 1);
    EXPECT_NEAR(ui.images.localPosition.x, -410.0f, 0.01f);
    Input::Reset();
}
