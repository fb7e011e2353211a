/*
 * Measures the on-screen size of the buttons on the gate, the dashboard pages and the kid widget
 * against a physical minimum. The walk follows the parent's own path, since each page is measured
 * while it is open.
 */
#include "ParentAreaFixture.h"
#include "engine/ui/Button.h"

// On a 10-inch 4:3 tablet (2048 x 1536 pixels, 256 per inch) 9 mm are 91 pixels.
TEST_F(ParentAreaTest, EveryButtonOfTheGateAndTheDashboardIsAtLeastNineMillimetres) {
    constexpr float kPixelsPerInch = 2048.0f / 8.0f;
    // 9 / 25.4 x 256 gives about 90.7 pixels.
    constexpr float kMinPixels = 9.0f / 25.4f * kPixelsPerInch;
    Start(2048, 1536);
    const auto check = [&](const char* pWhere, const std::string& pRoot) {
        int checked = 0;
        for (Button* button : Named(pRoot).GetComponentsInChildren<Button>()) {
            const Object& object = button->GetObject();
            // The dimmed zones around popups are whole-screen.
            const Rect rect = RectLayout::ScreenRect(object);
            EXPECT_GE(std::min(rect.width, rect.height), kMinPixels) << pWhere << ": " << object.name;
            ++checked;
        }
        // Without this, a root with no buttons would pass unmeasured.
        EXPECT_GT(checked, 0) << pWhere;
    };
    Tap(Named("btnParents"));
    Wait(0.6);
    check("gate", "panEquation");
    AnswerGate();
    Wait(2.0);
    check("main page", "menuMain");
    for (const char* page : {"btn_account", "btn_settings", "btn_feedback", "btn_guide"}) {
        Tap(Named(page));
        Wait(0.6);
        check(page, "panSubPages");
        // Returns to the main page, where the next page's button is.
        Dashboard().Back();
        Wait(0.6);
    }
    Dashboard().Back();
    Wait(0.6);
    check("current-kid widget", "panCurrentKid");
}
