/*
 * Checks, for several screen shapes, that parts of the tutorial menu and of the editor stay on the
 * screen and do not cover each other. Each test builds its own scene on the fixture's headless
 * platform, lets simulated frames pass until movements have ended, and then compares the screen
 * rectangles of named objects. Fingers are simulated by feeding positions to Input between frames.
 * The fixture sets the screen size before the test body runs, so a scene is laid out for that
 * shape from the start unless the test changes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/AccountManager.h"
#include "app/EditorScene.h"
#include "app/MainScene.h"
#include "canvas/GrilleController.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/RectLayout.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tutorials/TutorialEditorController.h"
#include "ui/ScrollArrows.h"

namespace {
struct ScreenShape {
    int width;
    int height;
};

// Ordinary, square-ish and very wide screens.
const ScreenShape kShapes[] = {{1600, 900}, {1024, 768}, {2400, 1080}};
constexpr double kFrame = 1.0 / 60.0;

// Touching edges do not count: one rectangle ending at x = 10 and another starting there lie
// apart.
bool Overlap(const Rect& pA, const Rect& pB) {
    return pA.x < pB.x + pB.width && pB.x < pA.x + pA.width && pA.y < pB.y + pB.height && pB.y < pA.y + pA.height;
}

// Uses the current screen size, so it stays right after a test has resized the window. Touching
// the border is allowed.
bool OnScreen(const Rect& pRect) {
    return pRect.x >= 0 && pRect.y >= 0 && pRect.x + pRect.width <= Screen::width && pRect.y + pRect.height <= Screen::height;
}

std::string Describe(const Rect& pRect) {
    return std::to_string(pRect.x) + "," + std::to_string(pRect.y) + " " + std::to_string(pRect.width) + "x" + std::to_string(pRect.height);
}

class TutorialLayoutTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    HeadlessPlatform platform;
    // Left empty by the fixture, because some tests need the main scene and others the editor; a
    // test must fill it before calling Frames.
    std::unique_ptr<Scene> scene;

    TutorialLayoutTest() {
        // Accounts, input and screen size are global, so each test starts by putting them into a
        // known state.
        AccountManager::ResetForTests();
        Input::Reset();
        Screen::width = GetParam().width;
        Screen::height = GetParam().height;
    }
    ~TutorialLayoutTest() override {
        // The scene goes first, while the platform whose clock it uses still exists and before the
        // global state is reset.
        scene.reset();
        AccountManager::ResetForTests();
        Input::Reset();
    }

    void Frames(int pCount) {
        for (int i = 0; i < pCount; ++i) {
            platform.Clock().Advance(kFrame);
            scene->RunFrame();
        }
    }
    // Adding 0.5 rounds to the nearest frame, so that 1.0 second gives 60 frames and not 59
    // through a rounding error.
    void Wait(double pSeconds) { Frames(static_cast<int>(pSeconds / kFrame + 0.5)); }

    Object& Named(const std::string& pName) {
        Object* found = scene->Find(pName);
        EXPECT_NE(found, nullptr) << pName;
        return *found;
    }

    void Tap(Object& pWidget) {
        // The position is taken once, before the press, so finger down and finger up hit the same
        // point even if the widget moves.
        const Vector2 at = RectLayout::ScreenRect(pWidget).Center();
        Input::FeedFingerDown(0, at);
        Frames(1);
        Input::FeedFingerUp(0, at);
        Frames(2);
    }

    // A finger pushing the page up from near the bottom edge to near the top, over a row.
    void SwipeUp() {
        const float x = Screen::width * 0.5f;
        Input::FeedFingerDown(0, {x, Screen::height * 0.15f});
        Frames(1);
        // Twenty moves of 4% of the height, one per frame, go from 0.15 to 0.95, so the scene sees
        // a drag and not a jump.
        for (int i = 1; i <= 20; ++i) {
            Input::FeedFingerMove(0, {x, Screen::height * (0.15f + 0.04f * i)});
            Frames(1);
        }
        Input::FeedFingerUp(0, {x, Screen::height * 0.95f});
        // Gives the scrolling time to settle before anything is measured.
        Wait(1.0);
    }

    // Every rectangle lies on the screen and none covers another.
    void ExpectApart(const std::vector<std::string>& pNames) {
        std::vector<Rect> rects;
        for (const std::string& name : pNames) {
            rects.push_back(RectLayout::ScreenRect(Named(name)));
            EXPECT_TRUE(OnScreen(rects.back())) << name << " leaves the screen: " << Describe(rects.back());
        }
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a rectangle with itself: three
            // names give three comparisons.
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << pNames[i] << " " << Describe(rects[i]) << " covers " << pNames[j] << " "
                                                          << Describe(rects[j]);
            }
        }
    }
};
}  // namespace

TEST_P(TutorialLayoutTest, SwipingUpOverTheRowsBringsTheLastCategoryOnScreen) {
    scene = std::make_unique<Scene>("main", platform.Services().clock.get());
    BuildMainScene(*scene);
    Frames(3);
    Tap(Named("NewTutoButton"));
    Wait(1.0);
    const Object* last = nullptr;
    for (const auto& row : Named("panCategories").Children()) {
        // Hidden rows are passed over, so this ends up as the last row a player can see.
        if (row->ActiveSelf()) last = row.get();
    }
    ASSERT_NE(last, nullptr);
    SwipeUp();
    SwipeUp();
    // The row's strip is measured, not the row object itself.
    const Rect strip = RectLayout::ScreenRect(*last->FindChild("imgStrip"));
    EXPECT_TRUE(OnScreen(strip)) << last->name << " " << Describe(strip);
}

TEST_P(TutorialLayoutTest, ArrowsShowThatTheMenuScrollsAndPageItARowAtATime) {
    scene = std::make_unique<Scene>("main", platform.Services().clock.get());
    BuildMainScene(*scene);
    Frames(3);
    Tap(Named("NewTutoButton"));
    Wait(1.0);
    std::vector<const Object*> rows;
    for (const auto& row : Named("panCategories").Children()) {
        if (row->ActiveSelf()) rows.push_back(row.get());
    }
    // With fewer than two rows, first and last would be the same and the scrolling checks would
    // mean little.
    ASSERT_GE(rows.size(), 2u);
    const auto stripOf = [](const Object* pRow) { return RectLayout::ScreenRect(*pRow->FindChild("imgStrip")); };
    const ScrollArrows* arrows = Named("menuTutorials").GetComponent<ScrollArrows>();
    ASSERT_TRUE(arrows && arrows->btnUp && arrows->btnDown);
    Object& down = *arrows->btnDown;
    Object& up = *arrows->btnUp;
    EXPECT_TRUE(down.ActiveSelf());
    EXPECT_FALSE(up.ActiveSelf()) << "at the top there is nothing above";
    EXPECT_FALSE(OnScreen(stripOf(rows.back()))) << "the last row starts below the screen";

    int taps = 0;
    // Taps until the arrow hides itself. The limit of 10 ends the loop if it never does, and the
    // check after the loop then fails.
    for (; down.ActiveSelf() && taps < 10; ++taps) {
        const float before = stripOf(rows.front()).y;
        Tap(down);
        Wait(0.5);
        // Screen y grows upwards, so paging down must raise the first row.
        EXPECT_GT(stripOf(rows.front()).y, before) << "tap " << taps;
    }
    EXPECT_GE(taps, 1);
    EXPECT_FALSE(down.ActiveSelf()) << "at the bottom there is nothing below";
    EXPECT_TRUE(OnScreen(stripOf(rows.back()))) << Describe(stripOf(rows.back()));
    // Has to be visible before its rectangle is compared with the back button and the rows.
    ASSERT_TRUE(up.ActiveSelf());
    ExpectApart({"btnScrollUp", "btnBack"});
    for (const Object* row : rows) EXPECT_FALSE(Overlap(RectLayout::ScreenRect(up), stripOf(row))) << row->name;

    // The way back up, with the same limit; at the top the arrows must have swapped roles again.
    for (int back = 0; up.ActiveSelf() && back < 10; ++back) {
        Tap(up);
        Wait(0.5);
    }
    EXPECT_FALSE(up.ActiveSelf());
    EXPECT_TRUE(OnScreen(stripOf(rows.front()))) << Describe(stripOf(rows.front()));
    EXPECT_TRUE(down.ActiveSelf());
    for (const Object* row : rows) EXPECT_FALSE(Overlap(RectLayout::ScreenRect(down), stripOf(row))) << row->name;
}

TEST_P(TutorialLayoutTest, EditorPanelsAndPaletteLieApart) {
    scene = std::make_unique<Scene>("editor", platform.Services().clock.get());
    EditorScreen editor = BuildEditorScene(*scene, platform.DataFolder());
    Frames(2);
    // The step panel and the palette belong to an open tutorial, so one is created and given a
    // second to bring them in.
    editor.tutorialEditorController->CreateTuto(*editor.grilleController->tabGrilles.front());
    Wait(1.0);
    ExpectApart({"panTutoList", "panSteps", "panPalette"});
}

TEST_P(TutorialLayoutTest, AWindowResizedToThisShapeKeepsTheEditorPanelsAndPaletteApart) {
    const ScreenShape target = GetParam();
    // Starts from a shape that differs from the target: 1024x768 when the target is 2400 wide,
    // otherwise 2400x1080. The resize below is therefore a real change in every run.
    Screen::width = target.width == 2400 ? 1024 : 2400;
    Screen::height = target.width == 2400 ? 768 : 1080;
    scene = std::make_unique<Scene>("editor", platform.Services().clock.get());
    EditorScreen editor = BuildEditorScene(*scene, platform.DataFolder());
    Frames(2);
    editor.tutorialEditorController->CreateTuto(*editor.grilleController->tabGrilles.front());
    Wait(1.0);
    Screen::width = target.width;
    Screen::height = target.height;
    // The scene is not rebuilt; the layout has these two frames to follow the new size.
    Frames(2);
    ExpectApart({"panTutoList", "panSteps", "panPalette"});
}

TEST_P(TutorialLayoutTest, TheGridChoiceLeavesTheTutorialListClear) {
    scene = std::make_unique<Scene>("editor", platform.Services().clock.get());
    EditorScreen editor = BuildEditorScene(*scene, platform.DataFolder());
    Frames(2);
    // Opens the choice of grids without creating a tutorial, so only the list and this panel are
    // compared.
    editor.tutorialEditorController->ShowNewTutoPanel();
    Wait(1.0);
    ExpectApart({"panTutoList", "panNewTuto"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, TutorialLayoutTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& pInfo) {
                             // Gives readable test names such as "1600x900". GoogleTest requires
                             // them to be unique and free of blanks and punctuation.
                             return std::to_string(pInfo.param.width) + "x" + std::to_string(pInfo.param.height);
                         });
