#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ParentAreaFixture.h"
#include "account/KidLibrary.h"
#include "account/RequestQueue.h"
#include "account/TaskManager.h"
#include "parents/ContentMenuLoginAndKids.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ScrollView.h"

// Every screen a child or a parent meets, at the screen shapes of phones,
// tablets and desktops: no control leaves the screen, no two controls a
// finger can reach overlap, and each is big enough for a finger at the
// display's density.
namespace {
struct Shape {
    int width;
    int height;
    float dpi;
    // What the parent area's smallest button measures at least.
    float leastMillimetres = 9.0f;
};

// 844x390 is a phone's size in points, three pixels to a point at 460 pixels
// per inch: 153 points per inch, the same millimetres. 640x360 is a small
// phone's: 106 mm across, too narrow for the parent pages at 9 mm, which
// stay whole there with buttons of about 6.9 mm.
const Shape kShapes[] = {
    {800, 600, 96},   {1024, 768, 132},  {1366, 768, 112}, {1920, 1080, 96}, {2340, 1080, 400},
    {2400, 1080, 400}, {2732, 2048, 264}, {844, 390, 153},  {900, 1600, 96}, {640, 360, 153, 6.5f},
};

bool Overlap(const Rect& pA, const Rect& pB) {
    return pA.x < pB.x + pB.width && pB.x < pA.x + pA.width && pA.y < pB.y + pB.height && pB.y < pA.y + pA.height;
}

Rect Intersect(const Rect& pA, const Rect& pB) {
    const float x = std::max(pA.x, pB.x);
    const float y = std::max(pA.y, pB.y);
    const float right = std::min(pA.x + pA.width, pB.x + pB.width);
    const float top = std::min(pA.y + pA.height, pB.y + pB.height);
    return {x, y, std::max(0.0f, right - x), std::max(0.0f, top - y)};
}

std::string Describe(const Rect& pRect) {
    return std::to_string(static_cast<int>(pRect.x)) + "," + std::to_string(static_cast<int>(pRect.y)) + " " +
           std::to_string(static_cast<int>(pRect.width)) + "x" + std::to_string(static_cast<int>(pRect.height));
}

// The object whose press handler a tap at pGraphic's object reaches.
const Object* PressTarget(const Graphic* pGraphic) {
    for (const Object* object = pGraphic ? &pGraphic->GetObject() : nullptr; object; object = object->Parent()) {
        for (const auto& component : object->Components()) {
            const auto* handler = dynamic_cast<const IPointerHandler*>(component.get());
            if (handler && handler->HandlesPress() && component->IsEnabled()) return object;
        }
    }
    return nullptr;
}

struct Control {
    const Object* object;
    std::string name;
    Rect whole;    // the control's own rectangle
    Rect visible;  // what its scrolling rows let show
};
}  // namespace

class ScreenTableTest : public ParentAreaTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GivenDrawings({Record48(0, 12), Record48(0, 40)});
        Screen::dpi = GetParam().dpi;
        Start(GetParam().width, GetParam().height);
    }
    void TearDown() override { Screen::dpi = 96.0f; }

    // The controls a finger reaches now: pressable, shown, and the first thing hit on part of them.
    std::vector<Control> ReachableControls() {
        std::vector<Control> controls;
        const Rect screen{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
        for (Component* component : scene->Root().GetComponentsInChildren<Component>()) {
            const auto* handler = dynamic_cast<const IPointerHandler*>(component);
            if (!handler || !handler->HandlesPress() || !component->IsEnabled()) continue;
            const Object& object = component->GetObject();
            if (!object.rect) continue;
            Control control{&object, object.name, RectLayout::ScreenRect(object), {}};
            control.visible = control.whole;
            for (const Object* parent = object.Parent(); parent; parent = parent->Parent()) {
                const auto* scroll = parent->GetComponent<ScrollView>();
                if (!scroll || !parent->rect) continue;
                // Only the way a view scrolls brings a cut control back: across it, a cut stays cut.
                Rect view = RectLayout::ScreenRect(*parent);
                if (!scroll->horizontal) {
                    view.x = control.visible.x;
                    view.width = control.visible.width;
                }
                if (!scroll->vertical) {
                    view.y = control.visible.y;
                    view.height = control.visible.height;
                }
                control.visible = Intersect(control.visible, view);
            }
            if (control.visible.width < 1 || control.visible.height < 1) continue;
            // The dimmed zones around popups close them: they are the screen, not a control.
            if (control.whole.width >= screen.width * 0.95f && control.whole.height >= screen.height * 0.95f) continue;
            // Slid out of the screen (the more-apps card before its picture came): not there to tap.
            const Rect onScreen = Intersect(control.visible, screen);
            if (onScreen.width < 1 || onScreen.height < 1) continue;
            // Reached where a finger lands on some part of it: a control half covered by another still counts.
            bool reached = false;
            for (const Vector2 share : {Vector2{0.5f, 0.5f}, Vector2{0.2f, 0.2f}, Vector2{0.8f, 0.2f}, Vector2{0.2f, 0.8f}, Vector2{0.8f, 0.8f}}) {
                const Vector2 at{onScreen.x + onScreen.width * share.x, onScreen.y + onScreen.height * share.y};
                reached = reached || PressTarget(EventSystem::Raycast(*scene, at)) == &object;
            }
            if (!reached) continue;
            controls.push_back(control);
        }
        return controls;
    }

    // The page under pView at its top, middle and bottom: what does not fit
    // scrolls into view, and pBack, the way out, stays whole on the screen.
    void ExpectUsableScrolled(const std::string& pScreen, const std::string& pView, const std::string& pBack) {
        ScrollView* scroll = Named(pView).GetComponent<ScrollView>();
        ASSERT_NE(scroll, nullptr) << pView;
        for (const float position : {1.0f, 0.5f, 0.0f}) {
            scroll->SetVerticalNormalizedPosition(position);
            Frames(2);
            const std::string at = pScreen + " scrolled to " + std::to_string(position).substr(0, 3);
            ExpectUsable(at, true);
            ExpectWayOut(at, pBack);
        }
        scroll->SetVerticalNormalizedPosition(1.0f);
        Frames(2);
    }
    // pBack is on the screen, uncut, finger-sized, and a tap on its middle reaches it.
    void ExpectWayOut(const std::string& pScreen, const std::string& pBack) {
        const std::vector<Control> controls = ReachableControls();
        const auto back = std::find_if(controls.begin(), controls.end(), [&pBack](const Control& pControl) { return pControl.name == pBack; });
        ASSERT_NE(back, controls.end()) << pScreen << ": " << pBack << " cannot be tapped";
        const Rect& r = back->whole;
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= Screen::width + 0.5f && r.y + r.height <= Screen::height + 0.5f)
            << pScreen << ": " << pBack << " leaves the screen: " << Describe(r);
        EXPECT_TRUE(back->visible.width + 0.5f >= r.width && back->visible.height + 0.5f >= r.height)
            << pScreen << ": " << pBack << " is cut by a scrolling view: " << Describe(back->visible);
        EXPECT_GE(std::min(r.width, r.height) + 0.5f, GetParam().leastMillimetres / 25.4f * Screen::dpi)
            << pScreen << ": " << pBack << " is under " << GetParam().leastMillimetres << " mm";
        EXPECT_EQ(PressTarget(EventSystem::Raycast(*scene, r.Center())), back->object) << pScreen << ": a tap on " << pBack << " lands elsewhere";
    }
    // Taps pBack with the page under pView scrolled to its bottom, as far from the top as a parent gets.
    void LeaveFromTheBottom(const std::string& pView, const std::string& pBack) {
        Named(pView).GetComponent<ScrollView>()->SetVerticalNormalizedPosition(0.0f);
        Frames(2);
        Tap(Named(pBack));
        Wait(1);
    }
    // A button of the main page, scrolled into view first where the page scrolls.
    void TapOnMainPage(const std::string& pName) {
        Named("scrollMain").GetComponent<ScrollView>()->SetVerticalNormalizedPosition(0.0f);
        Frames(2);
        Tap(Named(pName));
        Wait(1);
    }

    void ExpectUsable(const std::string& pScreen, bool pFingerSized) {
        const std::vector<Control> controls = ReachableControls();
        EXPECT_GT(controls.size(), 0u) << pScreen;
        const float leastSize = GetParam().leastMillimetres / 25.4f * Screen::dpi;
        for (const Control& control : controls) {
            const Rect& r = control.visible;
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= Screen::width + 0.5f && r.y + r.height <= Screen::height + 0.5f)
                << pScreen << ": " << control.name << " leaves the " << Screen::width << "x" << Screen::height << " screen: " << Describe(r);
            if (pFingerSized) {
                EXPECT_GE(std::min(control.whole.width, control.whole.height) + 0.5f, leastSize)
                    << pScreen << ": " << control.name << " is under " << GetParam().leastMillimetres << " mm: " << Describe(control.whole);
            }
        }
        // A control held inside another (a list row's edit button) is drawn over it and takes the taps there.
        const auto nested = [](const Control& pOuter, const Control& pInner) {
            for (const Object* at = pInner.object->Parent(); at; at = at->Parent()) {
                if (at == pOuter.object) return true;
            }
            return false;
        };
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                if (nested(controls[i], controls[j]) || nested(controls[j], controls[i])) continue;
                EXPECT_FALSE(Overlap(controls[i].visible, controls[j].visible))
                    << pScreen << ": " << controls[i].name << " " << Describe(controls[i].visible) << " covers " << controls[j].name << " "
                    << Describe(controls[j].visible);
            }
        }
    }
};

TEST_P(ScreenTableTest, EveryScreenFitsWithControlsApartAndBigEnough) {
    Wait(1);
    // The child's screens keep their own sizes (the paint pots follow the density).
    ExpectUsable("home", false);
    Tap(*scene->Find("NewDrawingButton"));
    Wait(1.5);
    ExpectUsable("new drawing", false);
    Controller().Back();
    Wait(1.5);
    StartNewDrawing();
    Wait(1);
    ExpectUsable("drawing", false);
    Controller().Back();
    Wait(1.5);
    Tap(*scene->Find("NewTutoButton"));
    Wait(1.5);
    ExpectUsable("tutorial menu", false);
    Controller().Back();
    Wait(1.5);
    Tap(Named("btnParents"));
    Wait(0.8);
    // The gate is finger-sized on phones too.
    ExpectUsable("gate", true);
    AnswerGate();
    Wait(2.5);
    ExpectUsable("dashboard", true);
    ExpectUsableScrolled("dashboard", "scrollMain", "btnCloseDashboard");
    for (const char* page : {"btn_account", "btn_settings", "btn_feedback", "btn_guide"}) {
        TapOnMainPage(page);
        ExpectUsableScrolled(page, "panBody", "btnBackSubPage");
        LeaveFromTheBottom("panBody", "btnBackSubPage");
        EXPECT_EQ(Dashboard().currentMenu, Dashboard().mainMenu) << page << ": its back button did not lead back";
    }
    LeaveFromTheBottom("scrollMain", "btnCloseDashboard");
    EXPECT_FALSE(Dashboard().IsOpen()) << "the dashboard's back button did not close it";
    // Logged in: the account page lists the kids, with its log-out band.
    LogIn();
    KidLibrary::Instance().CreateKid("Léa", false);
    KidLibrary::Instance().CreateKid("Tom", false);
    Dashboard().SetCurrentMenu(nullptr);
    Wait(1);
    Dashboard().SetCurrentMenu(Dashboard().mainMenu);
    Wait(1.5);
    ExpectUsable("dashboard logged in", true);
    ExpectUsableScrolled("dashboard logged in", "scrollMain", "btnCloseDashboard");
    TapOnMainPage("btn_account");
    // The kids' chains are built on a worker and their failure comes back in
    // real time; each answer rebuilds the kid list. The current kid's row pops
    // when the list opens or is rebuilt.
    for (int frame = 0; frame < 3000 && (TaskManager::Instance().HasJobs() || RequestQueue::Instance().HaveTask()); ++frame) Frames(1);
    Wait(1.5);
    ExpectUsableScrolled("kid list", "panBody", "btnBackSubPage");
    Dashboard().SetCurrentMenu(nullptr);
    Wait(1);
    Editor().ShowToCreate(nullptr);
    Wait(1);
    ExpectUsable("kid editor", true);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenTableTest, ::testing::ValuesIn(kShapes), [](const ::testing::TestParamInfo<Shape>& pInfo) {
    return std::to_string(pInfo.param.width) + "x" + std::to_string(pInfo.param.height) + "at" + std::to_string(static_cast<int>(pInfo.param.dpi));
});

// On a landscape phone the account page scrolls, also under a finger that
// drags on its short kid list, down to the log-out button.
TEST_F(ParentAreaTest, OnAPhoneADragOnTheKidListBringsTheLogOutButton) {
    // The desktop density comes back however the test ends.
    struct PhoneDensity {
        PhoneDensity() { Screen::dpi = 153; }
        ~PhoneDensity() { Screen::dpi = 96; }
    } phone;
    Start(844, 390);
    LogIn();
    KidLibrary::Instance().CreateKid("Léa", false);
    OpenDashboard();
    Named("scrollMain").GetComponent<ScrollView>()->SetVerticalNormalizedPosition(0.0f);
    Frames(2);
    Tap(Named("btn_account"));
    Wait(2);
    const auto onScreen = [](const Object& pObject) {
        const Rect r = RectLayout::ScreenRect(pObject);
        return r.y >= 0 && r.y + r.height <= Screen::height;
    };
    Object& logout = *scene->Find("btnLogoutKids", true);
    EXPECT_FALSE(onScreen(logout));
    const Vector2 from = RectLayout::ScreenRect(*scene->Find("KidNameItem")).Center();
    Input::FeedFingerDown(0, from);
    Frames(1);
    for (int step = 1; step <= 20; ++step) {
        Input::FeedFingerMove(0, from + Vector2{0, 15.0f * step});
        Frames(1);
    }
    Input::FeedFingerUp(0, from + Vector2{0, 300});
    Wait(1.5);
    EXPECT_TRUE(onScreen(logout)) << RectLayout::ScreenRect(logout).y;
    // The button answers there: logged out, or told of the kid not yet sent.
    Tap(logout);
    const auto& account = *scene->Find("menuLoginAndKids", true)->GetComponent<ContentMenuLoginAndKids>();
    EXPECT_TRUE(!AccountManager::Instance().IsConnected() || account.LogoutWarned());
}
