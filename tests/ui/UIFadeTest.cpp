/*
 * Plays fades on a widget in a UiTestScene, lets time pass with Frame and RunFor, and checks
 * alpha, scale and whether the widget still shows. For UIFade showing means the object is active;
 * for UIImageFade it means the Image component is enabled. The tests usually run one frame before
 * the first fade, so that start has already happened; the last test holds start back on purpose.
 * Waits that should see a finished fade run longer than its duration, so exact end values can be
 * compared.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/UIFade.h"
#include "ui/UIImageFade.h"
#include "UiTestScene.h"

TEST(UIFade, FadeInDuringAFadeInRestartsFromTransparentAndSmall) {
    UiTestScene ui;
    Object& panel = ui.Widget("Panel");
    auto& fade = panel.AddComponent<UIFade>();
    ui.Frame();

    fade.FadeIn(0.5f, 0.5f);
    ui.RunFor(0.3);
    // 0.3 s of a 0.5 s fade is about 0.6, so the restart below begins from a clearly visible
    // panel.
    EXPECT_GT(fade.GetAlpha(), 0.5f);

    fade.FadeIn(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(panel.localScale.x, 0.5f);
    ui.RunFor(0.25);
    // Half of the new 0.5 s has passed: alpha is near 0.5 and scale near 0.5 + 0.5 * 0.5 = 0.75.
    // The tolerances allow for frame steps.
    EXPECT_NEAR(fade.GetAlpha(), 0.5f, 0.05f);
    EXPECT_NEAR(panel.localScale.x, 0.75f, 0.03f);
    ui.RunFor(0.3);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(panel.localScale.y, 1.0f);
}

TEST(UIFade, FinishedFadeOutDeactivatesOnlyWhenItManagesTheActiveState) {
    for (bool manage : {true, false}) {
        UiTestScene ui;
        Object& panel = ui.Widget("Panel");
        auto& fade = panel.AddComponent<UIFade>();
        fade.manageIsActive = manage;
        ui.Frame();

        fade.FadeOut(0.2f, 0.75f);
        ui.RunFor(0.1);
        EXPECT_TRUE(panel.ActiveSelf());
        ui.RunFor(0.2);
        // With manageIsActive off the panel stays active, though alpha and scale still reach their
        // end values.
        EXPECT_EQ(panel.ActiveSelf(), !manage) << "manageIsActive " << manage;
        EXPECT_FLOAT_EQ(fade.GetAlpha(), 0.0f);
        EXPECT_FLOAT_EQ(panel.localScale.x, 0.75f);
    }
}

TEST(UIFade, FadeOutWithADurationOnlyEndsAtFullSize) {
    UiTestScene ui;
    Object& panel = ui.Widget("Panel");
    auto& fade = panel.AddComponent<UIFade>();
    // A value other than 1 proves that the overload taking only a duration does not read this
    // field.
    fade.fadeOutScale = 0.5f;
    ui.Frame();

    fade.FadeOut(0.2f);
    ui.RunFor(0.3);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(panel.localScale.x, 1.0f);
}

TEST(UIFade, FadeInActivatesAndClosedAtStartHides) {
    UiTestScene ui;
    Object& panel = ui.Widget("Panel");
    auto& fade = panel.AddComponent<UIFade>();
    fade.closedAtStart = true;
    ui.Frame();
    EXPECT_FALSE(panel.ActiveSelf());

    fade.FadeIn();
    EXPECT_TRUE(panel.ActiveSelf());
    ui.RunFor(0.3);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 1.0f);

    fade.Activate(false);
    // Spoils the alpha while the panel is hidden, to show that Activate(true) sets it back to 1 by
    // itself.
    fade.CanvaGroup().alpha = 0.2f;
    fade.Activate(true);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 1.0f);
}

TEST(UIImageFade, FadesTheImageColourAndKeepsItsTint) {
    UiTestScene ui;
    Object& icon = ui.Widget("Icon");
    auto& image = icon.AddComponent<Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1.0f};
    auto& fade = icon.AddComponent<UIImageFade>();
    fade.closedAtStart = true;
    ui.Frame();
    EXPECT_FALSE(image.IsEnabled());

    fade.FadeIn(0.2f, 0.8f);
    EXPECT_TRUE(image.IsEnabled());
    ui.RunFor(0.3);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 1.0f);

    fade.FadeOut(0.2f, 0.5f);
    ui.RunFor(0.3);
    EXPECT_FALSE(image.IsEnabled());
    EXPECT_FLOAT_EQ(image.color.a, 0.0f);
    // Only alpha may change: green still has the 0.4 set before the fades.
    EXPECT_FLOAT_EQ(image.color.g, 0.4f);
    EXPECT_FLOAT_EQ(icon.localScale.x, 0.5f);
}

// A panel closed at start whose first showing is a fade: its start comes in
// that frame and must not close it again (the thank-you of a first feedback).
TEST(UIFade, AFadeInBeforeTheFirstStartKeepsAPanelClosedAtStartShown) {
    for (bool byActivate : {false, true}) {
        UiTestScene ui;
        Object& panel = ui.Widget("Panel");
        auto& fade = panel.AddComponent<UIFade>();
        fade.closedAtStart = true;
        // Inactive before the first frame, so start is still pending when the panel is first
        // shown.
        panel.SetActive(false);
        ui.Frame();
        if (byActivate) fade.Activate(true);
        else fade.FadeIn(0.4f, 1.0f);
        ui.RunFor(0.5);
        EXPECT_TRUE(panel.ActiveSelf()) << "by Activate " << byActivate;
        EXPECT_FLOAT_EQ(fade.GetAlpha(), 1.0f);
    }
    // The counterpart: with no showing before start, closedAtStart still hides the panel.
    UiTestScene ui;
    Object& panel = ui.Widget("Panel");
    panel.AddComponent<UIFade>().closedAtStart = true;
    ui.Frame();
    EXPECT_FALSE(panel.ActiveSelf());
}
