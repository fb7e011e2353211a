/*
 * Checks where a sliding panel rests when opened and closed, when it is active, and how delays and
 * durations shape the way between. The scene builds a canvas, a scaled parent and a panel, sets up
 * the slide and runs one frame. Tests then call SlideIn or SlideOut and look at the panel before,
 * during and after the movement.
 */
#include <gtest/gtest.h>

#include "CanvasTestScene.h"
#include "engine/ui/Canvas.h"
#include "ui/UISlide.h"

namespace {
// A 200 x 100 panel in a parent of scale 2, in a canvas whose units are
// screen pixels, with a slide to the left and up.
struct SlideScene : CanvasTestScene {
    Object* parent = nullptr;
    Object* panel = nullptr;
    UISlide* slide = nullptr;

    explicit SlideScene(bool pClosedAtStart = false, bool pIsLocal = true) : CanvasTestScene(1024, 768) {
        Object& canvasObject = scene.CreateObject("Canvas");
        Canvas& canvas = canvasObject.AddComponent<Canvas>();
        // Equal to the screen size given to the base scene, which makes the canvas scale 1 and
        // lets the tests use plain pixel numbers.
        canvas.referenceResolution = {1024, 768};
        parent = &canvasObject.AddChild("Parent");
        parent->Rect() = RectTransform{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
        parent->localScale = {2, 2, 1};
        panel = &parent->AddChild("Panel");
        panel->Rect() = RectTransform{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}};
        panel->localPosition = {50, 20, 0};
        slide = &panel->AddComponent<UISlide>();
        // Counted in panel sizes: -1.5 widths of 200 is 300 to the left, and 0.5 heights of 100 is
        // 50 up.
        slide->slideCloseDirection = {-1.5f, 0.5f};
        slide->animationDurationIn = 0.5f;
        slide->animationDurationOut = 0.5f;
        slide->isLocal = pIsLocal;
        slide->closedAtStart = pClosedAtStart;
        // The slide's settings are all made before this frame; after it the tests expect both
        // positions to be filled in and closedAtStart to have taken effect.
        Frame();
    }
};
}  // namespace

TEST(UISlide, ClosedPositionLiesWidthsAndHeightsAway) {
    SlideScene world(true);
    // The panel's own 200 x 100, at a canvas scale of 1.
    EXPECT_EQ(world.slide->openedPosition, Vector3(50, 20, 0));
    EXPECT_EQ(world.slide->closedPosition, Vector3(50 - 300, 20 + 50, 0));
    EXPECT_FALSE(world.panel->ActiveSelf());
    EXPECT_EQ(world.panel->localPosition, world.slide->closedPosition);

    world.slide->SlideIn(false);
    EXPECT_TRUE(world.panel->ActiveSelf());
    // Half of the 0.5 s duration: the panel must be strictly between its ends. The next run brings
    // the total to 0.55 s, past the end.
    world.RunFor(0.25);
    EXPECT_GT(world.panel->localPosition.x, -250.0f);
    EXPECT_LT(world.panel->localPosition.x, 50.0f);
    world.RunFor(0.3);
    EXPECT_EQ(world.panel->localPosition, Vector3(50, 20, 0));
}

TEST(UISlide, InstantSlideInStillSlidesAndInstantSlideOutStaysPut) {
    SlideScene world(true);
    world.slide->SlideIn(true);
    world.Frame();
    EXPECT_NE(world.panel->localPosition, world.slide->openedPosition);
    world.RunFor(0.6);
    EXPECT_EQ(world.panel->localPosition, world.slide->openedPosition);

    // An instant slide out only switches the panel off and leaves it where it was, so the
    // following SlideIn shows it in its opened place at once.
    world.slide->SlideOut(true);
    EXPECT_FALSE(world.panel->ActiveSelf());
    EXPECT_EQ(world.panel->localPosition, world.slide->openedPosition);
    world.slide->SlideIn(false);
    EXPECT_TRUE(world.panel->ActiveSelf());
    EXPECT_EQ(world.panel->localPosition, world.slide->openedPosition);
}

TEST(UISlide, AnimatedSlideOutEndsClosedAndInactive) {
    SlideScene world;
    world.slide->delayOut = 0.2f;
    world.slide->SlideOut(false);
    // Still inside the 0.2 s delay, so nothing has moved. The second run reaches 0.75 s, beyond
    // the 0.7 s of delay and duration together.
    world.RunFor(0.15);
    EXPECT_EQ(world.panel->localPosition, world.slide->openedPosition);
    world.RunFor(0.6);
    EXPECT_FALSE(world.panel->ActiveSelf());
    EXPECT_EQ(world.panel->localPosition, world.slide->closedPosition);
}

TEST(UISlide, UnderAnInactiveParentSlidesOnlyMove) {
    SlideScene world;
    world.parent->SetActive(false);
    world.slide->SlideOut(false);
    // No frame has run: the panel jumps straight to its end position and its own active flag is
    // left alone.
    EXPECT_TRUE(world.panel->ActiveSelf());
    EXPECT_EQ(world.panel->localPosition, world.slide->closedPosition);
    world.slide->SlideIn(false);
    EXPECT_EQ(world.panel->localPosition, world.slide->openedPosition);
}

TEST(UISlide, WorldPositionsAndTheStartDelay) {
    SlideScene world(true, false);
    // The panel's pivot on the screen: the parent's centre plus twice the local position.
    EXPECT_EQ(world.slide->openedPosition, Vector3(612, 424, 0));
    // The offset is the same 300 and 50 as for local positions; the parent's scale of 2 does not
    // double it.
    EXPECT_EQ(world.slide->closedPosition, Vector3(612 - 300, 424 + 50, 0));
    EXPECT_EQ(world.panel->Position(), world.slide->closedPosition);

    world.slide->SetStartDelay(0.3f);
    world.slide->SlideIn(false);
    // Ends before the 0.3 s start delay does. The later run reaches 0.95 s, past the 0.8 s of
    // delay and slide.
    world.RunFor(0.25);
    EXPECT_EQ(world.panel->Position(), world.slide->closedPosition);
    world.RunFor(0.7);
    EXPECT_EQ(world.panel->Position(), world.slide->openedPosition);
}
