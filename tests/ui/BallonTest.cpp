/*
 * Tests the motion of a balloon that drops in and flies out, a floating bob, and an element that
 * removes itself after a delay. Each test builds a fresh scene, lets simulated time pass in
 * frames, and compares positions or active states with the configured times and distances.
 */
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "ui/Ballon.h"
#include "ui/BallonFlotteAnimation.h"
#include "ui/DestroyAfterDelay.h"
#include "UiTestScene.h"

namespace {
struct BalloonScene : UiTestScene {
    // Must stay above component, whose initializer calls Setup and uses this object.
    Object& balloon = Widget("Balloon", nullptr, {100, 120});
    Ballon& component = Setup();

    Ballon& Setup() {
        balloon.localPosition = {300, 200, 0};
        // The content child is added before the component, which is expected to pick it up as
        // transformContent.
        balloon.AddChild("Content");
        auto& added = balloon.AddComponent<Ballon>();
        Frame();
        return added;
    }
};
}  // namespace

TEST(Ballon, StartsHiddenAboveItsPlaceAndDropsWithinItsTime) {
    BalloonScene ui;
    EXPECT_FALSE(ui.balloon.ActiveSelf());
    EXPECT_EQ(ui.component.transformContent, ui.balloon.GetChild(0));
    const float scale = ui.canvas.GetComponent<Canvas>()->ScaleFactor();
    // Both positions are in screen units, so the 300 canvas units between them are multiplied by
    // the canvas scale: at scale 2 the gap would be 600.
    EXPECT_FLOAT_EQ(ui.component.hiddenPos.y - ui.component.basePos.y, 300.0f * scale);

    ui.component.Show();
    EXPECT_TRUE(ui.balloon.ActiveSelf());
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.hiddenPos.y);
    // The two times add up to 1.95 seconds, and the last 0.05 leaves room for frame steps.
    ui.RunFor(0.7 + 1.25 + 0.05);
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.basePos.y);
}

TEST(Ballon, ShownTwiceJumpsBackUpAndDropsAgain) {
    BalloonScene ui;
    ui.component.Show();
    // Short of the full 1.95 seconds, so the second Show comes while the first drop is still under
    // way.
    ui.RunFor(1.4);
    EXPECT_LT(ui.balloon.Position().y, ui.component.hiddenPos.y);

    ui.component.Show();
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.hiddenPos.y);
    // If the first drop were still running, it would have moved the balloon off the top by now.
    ui.RunFor(0.15);
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.hiddenPos.y) << "the new drop waits for its delay";
    ui.RunFor(2.0);
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.basePos.y);
}

TEST(Ballon, HideFliesUpAndDeactivates) {
    BalloonScene ui;
    ui.component.Show();
    ui.RunFor(2.0);
    ui.component.Hide();
    ui.RunFor(0.35);
    EXPECT_FALSE(ui.balloon.ActiveSelf());
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.hiddenPos.y);
}

TEST(BallonFlotteAnimation, StaysWithinItsAmplitudeAboutItsCentreAndTurnsBack) {
    struct Case {
        const char* name;
        Vector2 tickTimes;
        Vector2 amplitudes;
        float followSpeed;
        bool aroundStart;
    };
    // The home balloon's defaults, and the new-drawing button's quicker, smaller bob about its place.
    for (const Case c : {Case{"home balloon", {2.0f, 4.0f}, {0.05f, 0.075f}, 0.35f, false},
                         Case{"new-drawing button", {1.5f, 3.0f}, {0.01f, 0.04f}, 0.5f, true}}) {
        UiTestScene ui;
        Object& holder = ui.Widget("Holder");
        Object& floating = ui.Widget("Float", &holder);
        if (c.aroundStart) floating.localPosition = {40, 25, 0};
        auto& bob = floating.AddComponent<BallonFlotteAnimation>();
        // The first case leaves the component's own defaults in place, and its numbers serve only
        // as bounds. If those defaults change, this row must change with them.
        if (c.aroundStart) {
            bob.tickTimeRange = c.tickTimes;
            bob.amplitudeRange = c.amplitudes;
            bob.followSpeed = c.followSpeed;
            bob.aroundStartPosition = true;
        }
        ui.Frame();
        const Vector3 centre = c.aroundStart ? Vector3{40, 25, 0} : Vector3{};
        float highest = 0.0f, lowest = 0.0f;
        for (int i = 0; i < 60 * 12; ++i) {
            ui.Frame();
            const float offset = floating.localPosition.y - centre.y;
            // The first 241 frames are not measured, which gives the bob time to settle into its
            // swing.
            if (i > 60 * 4) {
                highest = std::max(highest, offset);
                lowest = std::min(lowest, offset);
            }
            EXPECT_LE(std::abs(bob.timeToNextTick), c.tickTimes.y) << c.name;
        }
        // Amplitudes are shares of the screen height, turned into canvas units by the scale. With
        // 0.075, a height of 1000 and scale 2, the limit is 37.5 units.
        const float maxUnits = c.amplitudes.y * static_cast<float>(Screen::height) / ui.canvas.GetComponent<Canvas>()->ScaleFactor();
        // Takes the larger swing of the two directions. The next two checks make sure that it went
        // both above and below the centre.
        EXPECT_LE(std::max(highest, -lowest), maxUnits) << c.name;
        EXPECT_GT(highest, 0.0f) << c.name;
        EXPECT_LT(lowest, 0.0f) << c.name;
        EXPECT_NEAR(floating.localPosition.x, centre.x, 1e-3f) << c.name;
    }
}

TEST(DestroyAfterDelay, RemovesItsElementAfterTheDelay) {
    UiTestScene ui;
    Object& sparkle = ui.Widget("Sparkle");
    sparkle.AddComponent<DestroyAfterDelay>().delay = 0.5f;
    // 0.4 seconds is short of the 0.5 delay, and the further 0.2 brings the total to 0.6, past it.
    ui.RunFor(0.4);
    EXPECT_NE(ui.scene.Find("Sparkle"), nullptr);
    ui.RunFor(0.2);
    EXPECT_EQ(ui.scene.Find("Sparkle"), nullptr);
}
