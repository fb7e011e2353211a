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

// The child bar's pencil and "+" at each device's own density: at least 9 mm
// on the screen (the part off its edges not counted), apart from each other
// and from the arrows. A 16:9 phone has no room for 9 mm beside or under the
// rows: there they are as tall as the room under the rows, never smaller
// than on a desktop's bar.
TEST_F(ParentAreaTest, TheChildBarsPencilAndPlusAreNineMillimetresOnPhonesTabletsAndDesktops) {
    struct Device {
        const char* name;
        int width;
        int height;
        float dpi;
        bool nineMillimetres;
    };
    const Device devices[] = {
        {"phone 844x390 at 3x", 2532, 1170, 480.0f, true},
        {"phone 780x360 at 3x", 2340, 1080, 480.0f, true},
        {"tablet 1180x820 at 2x", 2360, 1640, 264.0f, true},
        {"desktop 1600x900", 1600, 900, 96.0f, true},
        {"phone 640x360 at 3x", 1920, 1080, 480.0f, false},
    };
    const float keptDpi = Screen::dpi;
    for (const Device& device : devices) {
        Screen::dpi = device.dpi;
        Start(device.width, device.height);
        const float barIcon = 130.0f * static_cast<float>(Screen::height) / 1536.0f;
        const float minPixels = device.nineMillimetres ? 9.0f / 25.4f * device.dpi : barIcon;
        const Rect screen{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
        const auto onScreen = [&screen](const Rect& pRect) {
            const float left = std::max(pRect.x, screen.x);
            const float bottom = std::max(pRect.y, screen.y);
            const float right = std::min(pRect.x + pRect.width, screen.x + screen.width);
            const float top = std::min(pRect.y + pRect.height, screen.y + screen.height);
            return Rect{left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
        };
        const auto overlaps = [](const Rect& pA, const Rect& pB) {
            return pA.x < pB.x + pB.width && pB.x < pA.x + pA.width && pA.y < pB.y + pB.height && pB.y < pA.y + pA.height;
        };
        const Rect edit = onScreen(RectLayout::ScreenRect(Named("btnEditKid")));
        const Rect add = onScreen(RectLayout::ScreenRect(Named("btnAddKidWidget")));
        for (const auto& [name, rect] : {std::pair{"pencil", edit}, std::pair{"plus", add}}) {
            EXPECT_GE(std::min(rect.width, rect.height), minPixels) << device.name << ": " << name;
        }
        EXPECT_FALSE(overlaps(edit, add)) << device.name;
        for (const char* arrow : {"btnKidLeft", "btnKidRight"}) {
            const Rect rect = RectLayout::ScreenRect(*scene->Find(arrow, true));
            EXPECT_FALSE(overlaps(edit, rect) || overlaps(add, rect)) << device.name << ": " << arrow;
        }
        // The pencil still opens the gate.
        Tap(Named("btnEditKid"));
        Wait(0.6);
        EXPECT_TRUE(Named("panEquation").ActiveSelf()) << device.name;
        scene.reset();
    }
    Screen::dpi = keptDpi;
}
