#include <gtest/gtest.h>

#include "engine/Time.h"
#include "ui/Ballon.h"
#include "ui/BallonFlotteAnimation.h"
#include "ui/DestroyAfterDelay.h"
#include "UiTestScene.h"

namespace {
struct BalloonScene : UiTestScene {
    Object& balloon = Widget("Balloon", nullptr, {100, 120});
    Ballon& component = Setup();

    Ballon& Setup() {
        balloon.localPosition = {300, 200, 0};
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
    EXPECT_FLOAT_EQ(ui.component.hiddenPos.y - ui.component.basePos.y, 300.0f * scale);

    ui.component.Show();
    EXPECT_TRUE(ui.balloon.ActiveSelf());
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.hiddenPos.y);
    ui.RunFor(0.7 + 1.25 + 0.05);
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.basePos.y);
}

TEST(Ballon, ShownTwiceJumpsBackUpAndDropsAgain) {
    BalloonScene ui;
    ui.component.Show();
    ui.RunFor(1.4);
    EXPECT_LT(ui.balloon.Position().y, ui.component.hiddenPos.y);

    ui.component.Show();
    EXPECT_FLOAT_EQ(ui.balloon.Position().y, ui.component.hiddenPos.y);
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

TEST(BallonFlotteAnimation, StaysWithinItsAmplitudeAndTurnsBack) {
    UiTestScene ui;
    Object& holder = ui.Widget("Holder");
    Object& floating = ui.Widget("Float", &holder);
    auto& bob = floating.AddComponent<BallonFlotteAnimation>();
    ui.Frame();
    float highest = 0.0f;
    for (int i = 0; i < 60 * 10; ++i) {
        ui.Frame();
        highest = std::max(highest, std::abs(floating.localPosition.y));
    }
    const float maxUnits = 0.075f * static_cast<float>(Screen::height) / ui.canvas.GetComponent<Canvas>()->ScaleFactor();
    EXPECT_LE(highest, maxUnits);
    EXPECT_GT(highest, 0.0f);
    EXPECT_GE(bob.timeToNextTick, 0.0f);
    EXPECT_LE(bob.timeToNextTick, 4.0f);
}

TEST(DestroyAfterDelay, RemovesItsElementAfterTheDelay) {
    UiTestScene ui;
    Object& sparkle = ui.Widget("Sparkle");
    sparkle.AddComponent<DestroyAfterDelay>().delay = 0.5f;
    ui.RunFor(0.4);
    EXPECT_NE(ui.scene.Find("Sparkle"), nullptr);
    ui.RunFor(0.2);
    EXPECT_EQ(ui.scene.Find("Sparkle"), nullptr);
}
