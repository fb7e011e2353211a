/*
 * Feeds made-up touch, mouse and keyboard input to the engine and checks what a button inside a
 * scrolling row makes of it. Input is fed first and its effect read after a Frame call, so a test
 * decides which events share a frame. Gesture rows go through ButtonScene::Play, which spends one
 * frame per path point and leaves a click count for the test to compare. The Input tests skip the
 * UI and read touch, mouse and key state straight after the frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineTestScene.h"
#include "engine/UiTestCanvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {
// A pointer gesture: press at one canvas point, move through others, release.
struct Gesture {
    const char* name;
    std::vector<Vector2> path;  // canvas units; first is the press, last the release
    // True plays the path with the mouse button, false with finger 3.
    bool mouse;
    // Expected number of clicks; Play does not read it, the test compares it afterwards.
    int clicks;
};

// A button inside a row that scrolls sideways.
class ButtonScene {
public:
    // The button covers x 100 to 400 and y 100 to 300 of the row, so (200, 200) hits it, while
    // (900, 350) misses it but still lands on the row.
    ButtonScene() {
        Object& canvasObject = test.scene.CreateObject("canvas");
        canvasObject.AddComponent<EventSystem>();
        UiTestCanvas::Make(canvasObject);
        Object& row = UiTestCanvas::ImageBox(canvasObject, "row", 0, 0, 1000, 400).GetObject();
        auto& view = row.AddComponent<ScrollView>();
        view.vertical = false;
        Object& content = UiTestCanvas::Box(row, "content", 0, 0, 3000, 400);
        view.content = &content;
        image = &UiTestCanvas::ImageBox(content, "btnPlay", 100, 100, 300, 200);
        button = &image->GetObject().AddComponent<Button>();
        // The listener keeps this pointer, so a ButtonScene has to stay where it was built.
        button->AddListener([this] { ++clicks; });
        test.Frame();
    }

    void Play(const Gesture& pGesture) {
        const auto& path = pGesture.path;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const Vector2 at = UiTestCanvas::Screen(path[i].x, path[i].y);
            if (pGesture.mouse) {
                // The move comes before the button change, so that press and release happen at
                // this point and not at the previous one.
                Input::FeedMouseMove(at);
                if (i == 0) Input::FeedMouseButton(true);
                if (i + 1 == path.size()) Input::FeedMouseButton(false);
            } else if (i == 0) {
                Input::FeedFingerDown(3, at);
            } else {
                Input::FeedFingerMove(3, at);
            }
            // The last point and the release share a frame. With a one-point path the press falls
            // into that frame too, which is the quickest possible tap.
            if (!pGesture.mouse && i + 1 == path.size()) Input::FeedFingerUp(3, at);
            test.Frame();
        }
        // A finger pressed and lifted within one frame is reported as ended one frame later, so a
        // one-point tap needs this extra frame to click.
        test.Frame();
    }

    EngineTestScene test;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

class ButtonClick : public ::testing::TestWithParam<Gesture> {};

TEST_P(ButtonClick, ClicksOnlyOnPressAndReleaseOverItWithoutADrag) {
    ButtonScene scene;
    scene.Play(GetParam());
    EXPECT_EQ(scene.clicks, GetParam().clicks);
    EXPECT_EQ(scene.image->tint, Color::White()) << "the press tint is gone after the release";
}

// The wobble strays at most (5, 2) from the press and stays a tap. The row dragged 100 units and
// back is released where it was pressed, yet gives no click, because a drag had begun in between.
INSTANTIATE_TEST_SUITE_P(
    Engine, ButtonClick,
    ::testing::Values(Gesture{"TapWithinOneFrame", {{200, 200}}, false, 1}, Gesture{"TapOverTwoFrames", {{200, 200}, {200, 200}}, false, 1},
                      Gesture{"MouseClick", {{200, 200}, {200, 200}}, true, 1},
                      Gesture{"SmallWobbleStaysATap", {{200, 200}, {205, 202}, {203, 200}}, false, 1},
                      Gesture{"DraggedOffTheButton", {{200, 200}, {200, 200}, {900, 350}}, false, 0},
                      Gesture{"PressedOutside", {{900, 350}, {200, 200}}, false, 0},
                      Gesture{"DraggedTheRowAndBack", {{200, 200}, {150, 200}, {100, 200}, {200, 200}}, false, 0},
                      Gesture{"MouseDrag", {{200, 200}, {260, 200}, {320, 200}}, true, 0}),
    [](const auto& pInfo) { return std::string(pInfo.param.name); });

// The tint is read between press and release, which Play gives no chance to do, so the first tap
// is fed by hand.
TEST(Button, TintsWhilePressedAndIgnoresTapsWhenNotInteractable) {
    ButtonScene scene;
    Input::FeedFingerDown(1, UiTestCanvas::Screen(200, 200));
    scene.test.Frame();
    EXPECT_EQ(scene.image->tint, scene.button->pressedColor);
    Input::FeedFingerUp(1, UiTestCanvas::Screen(200, 200));
    scene.test.Frame();
    EXPECT_EQ(scene.image->tint, scene.button->normalColor);
    EXPECT_EQ(scene.clicks, 1);

    scene.button->SetInteractable(false);
    scene.Play({"tap", {{200, 200}}, false, 0});
    EXPECT_EQ(scene.clicks, 1);
    EXPECT_EQ(scene.image->tint, scene.button->disabledColor);
}

TEST(Input, TouchPhasesAcrossFrames) {
    EngineTestScene test;
    Input::FeedFingerDown(7, {10, 10});
    // Fed before the first frame, yet the touch must show as Began first and as Ended a frame
    // later; otherwise a quick tap would be lost.
    Input::FeedFingerUp(7, {12, 10});
    test.Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(Input::Touches()[0].fingerId, 7);
    test.Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    // The lift happened at x 12, not at the press point 10, and the ended touch carries the later
    // position.
    EXPECT_EQ(Input::Touches()[0].position, (Vector2{12, 10}));
    test.Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    Input::FeedFingerDown(1, {0, 0});
    test.Frame();
    // The first frame reports Began; a second one without a move is needed to reach Stationary.
    test.Frame();
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
    Input::FeedFingerMove(1, {5, 0});
    test.Frame();
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::Touches()[0].deltaPosition, (Vector2{5, 0}));
}

// Same rule as for touches: the press is seen in the first frame and the release is held back to
// the second, even though both were fed together.
TEST(Input, MouseAndKeysPressedAndReleasedWithinOneFrame) {
    EngineTestScene test;
    Input::FeedMouseButton(true);
    Input::FeedMouseButton(false);
    Input::FeedKey(KeyCode::Escape, true);
    Input::FeedKey(KeyCode::Escape, false);
    // The second character takes two bytes in UTF-8, so this also checks that multi-byte text
    // arrives whole.
    Input::FeedText("h\xC3\xA9");
    test.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_FALSE(Input::GetMouseButtonUp());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::InputString(), "h\xC3\xA9");
    test.Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButtonUp());
    // In the frame that reports the release the button already counts as not held.
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::InputString().empty());
    test.Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}
}  // namespace
