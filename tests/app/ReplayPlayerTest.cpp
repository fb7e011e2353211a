/*
 * Plays replay scripts against a small scene and compares the input that a recorder component sees
 * in each frame with the expected frames. A script is parsed into commands, and the player
 * prepares input before each frame until it reports the end or an error. The clock moves by a
 * sixtieth of a second per frame, so durations in a script become exact frame counts. Other tests
 * look at screenshots, error messages and button clicks from the same playback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ReplayPlayer.h"
#include "app/ReplayScript.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {
// What one frame's input looked like, in a form that is easy to compare.
struct Seen {
    // Fingers are written as number and phase, such as "finger0 began". Key and text events leave
    // the position at zero.
    std::string event;
    Vector2 at;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this function by its name and argument type, and uses it to print readable
// values when a comparison fails.
void PrintTo(const Seen& pSeen, std::ostream* pOut) { *pOut << pSeen.event << "@" << pSeen.at.x << "," << pSeen.at.y; }

class InputRecorder : public Component {
public:
    std::vector<std::vector<Seen>> lstFrames;

    void Update() override {
        // A frame without input still adds an empty list, so an index in lstFrames is also the
        // frame's number.
        auto& seen = lstFrames.emplace_back();
        // The phase's numeric value is the index, so this order has to match the enumeration.
        static const char* const kPhases[] = {"began", "moved", "still", "ended", "canceled"};
        for (const Touch& touch : Input::Touches()) {
            seen.push_back({"finger" + std::to_string(touch.fingerId) + " " + kPhases[static_cast<int>(touch.phase)], touch.position});
        }
        // Only the press and the release of the mouse are recorded. A move with the button held
        // gives an empty frame, and its effect shows in the position of the later release.
        if (Input::GetMouseButtonDown()) seen.push_back({"mouse down", Input::MousePosition()});
        if (Input::GetMouseButtonUp()) seen.push_back({"mouse up", Input::MousePosition()});
        if (Input::GetKeyDown(KeyCode::F12)) seen.push_back({"F12 down", {}});
        if (Input::GetKeyUp(KeyCode::F12)) seen.push_back({"F12 up", {}});
        if (!Input::InputString().empty()) seen.push_back({"text " + Input::InputString(), {}});
    }
};

// A 200x100 screen with a camera (10 pixels per world unit) and a canvas in pixels.
class ReplayPlayerTest : public ::testing::Test {
protected:
    HeadlessPlatform platform;
    // The scene holds a plain pointer to the platform's clock, so the platform is declared first
    // and destroyed last.
    Scene scene{"replay", platform.Services().clock.get()};
    InputRecorder* recorder = nullptr;
    int clicks = 0;
    std::vector<std::string> screenshots;
    std::string error;

    void SetUp() override {
        Screen::width = 200;
        Screen::height = 100;
        Input::Reset();
        scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        recorder = &scene.CreateObject("Recorder").AddComponent<InputRecorder>();
        // Half the view height is 5 units, so 10 units cover 100 pixels. The ball at x 2.5
        // therefore appears 25 pixels right of the centre, at 125,50.
        scene.CreateObject("MainCamera").AddComponent<Camera>().orthographicSize = 5;
        Object& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>().referenceResolution = {200, 100};
        Object& button = canvas.AddChild("btnOk");
        // With the position on the next line the button covers x 20 to 60 and y 10 to 30. Its
        // centre is 40,20, where "tap @btnOk" has to land.
        button.Rect() = RectTransform{{0, 0}, {0, 0}, {0, 0}, {40, 20}};
        button.localPosition = {20, 10, 0};
        button.AddComponent<Button>().AddListener([this] { ++clicks; });
        button.AddComponent<Image>();
        Object& hidden = canvas.AddChild("btnHidden");
        hidden.SetActive(false);
        scene.CreateObject("ball").localPosition = {2.5f, 0, 0};
        // One frame runs before the recording counts, and its entry is then dropped, so a script's
        // first frame has index 0.
        scene.RunFrame();
        recorder->lstFrames.clear();
    }

    // Plays a script to its end; the frames it took, as the scene saw them.
    std::vector<std::vector<Seen>> Play(const std::string& pScript) {
        // The recorder is not cleared here. A test that compares the frames of several scripts
        // clears it before each one, or they would add up.
        ReplayScript script = ReplayScript::Parse(pScript);
        EXPECT_TRUE(script.IsValid()) << script.error;
        // Stands in for saving a picture: it notes how many frames had run and reports failure for
        // "fail.png" only.
        ReplayPlayer player(script.lstCommands, scene, [this](const std::filesystem::path& pFile) {
            screenshots.push_back(pFile.string() + " at frame " + std::to_string(recorder->lstFrames.size()));
            return pFile.string() != "fail.png";
        });
        // The player sets the input first, then time moves, then the scene reads both. It returns
        // false when there is no further frame to run.
        while (player.BeforeFrame()) {
            platform.Clock().Advance(1.0 / 60.0);
            scene.RunFrame();
        }
        error = player.Error();
        return recorder->lstFrames;
    }
};

using Frames = std::vector<std::vector<Seen>>;
}  // namespace

TEST_F(ReplayPlayerTest, PointerCommandsFeedFingersAndTheMouseFrameByFrame) {
    struct Case {
        std::string script;
        Frames expected;
    };
    // Coordinates mix fractions and pixels: on this 200x100 screen 0.5,0.5 is 100,50 and 30,0.25
    // is 30,25. A drag of 0.05 seconds takes three moving frames, so 90 pixels become steps of 30,
    // with a frame for the press before and one for the release after.
    const std::vector<Case> cases{
        {"tap 0.5,0.5", {{{"finger0 began", {100, 50}}}, {{"finger0 ended", {100, 50}}}}},
        {"tap 30,0.25 finger 3", {{{"finger3 began", {30, 25}}}, {{"finger3 ended", {30, 25}}}}},
        {"drag 0,0 90,0 0.05",
         {{{"finger0 began", {0, 0}}}, {{"finger0 moved", {30, 0}}}, {{"finger0 moved", {60, 0}}}, {{"finger0 moved", {90, 0}}},
          {{"finger0 ended", {90, 0}}}}},
        {"press 10,10 mouse\nmove 20,20 mouse\nrelease mouse", {{{"mouse down", {10, 10}}}, {}, {{"mouse up", {20, 20}}}}},
        {"press 5,5\nrelease 7,7", {{{"finger0 began", {5, 5}}}, {{"finger0 ended", {7, 7}}}}},
        {"tap @btnOk", {{{"finger0 began", {40, 20}}}, {{"finger0 ended", {40, 20}}}}},
        {"tap @ball", {{{"finger0 began", {125, 50}}}, {{"finger0 ended", {125, 50}}}}},
    };
    for (const Case& c : cases) {
        recorder->lstFrames.clear();
        Input::Reset();
        EXPECT_EQ(Play(c.script), c.expected) << c.script;
        EXPECT_EQ(error, "") << c.script;
    }
}

TEST_F(ReplayPlayerTest, KeysTextAndWaitsTakeTheirFrames) {
    const Frames frames = Play("key F12\ntype abc\nwait 0.5\nwait 4 frames\nkey F12 down\nkey F12 up");
    // The parts are a key press and release, one frame of text, half a second at 60 frames, four
    // counted frames, and the separate down and up. The waits fill indexes 3 to 36.
    ASSERT_EQ(frames.size(), 2u + 1u + 30u + 4u + 2u);
    EXPECT_EQ(frames[0], (std::vector<Seen>{{"F12 down", {}}}));
    EXPECT_EQ(frames[1], (std::vector<Seen>{{"F12 up", {}}}));
    EXPECT_EQ(frames[2], (std::vector<Seen>{{"text abc", {}}}));
    for (std::size_t i = 3; i < 37; ++i) EXPECT_TRUE(frames[i].empty()) << i;
    EXPECT_EQ(frames[37], (std::vector<Seen>{{"F12 down", {}}}));
    EXPECT_EQ(frames[38], (std::vector<Seen>{{"F12 up", {}}}));
}

TEST_F(ReplayPlayerTest, ScreenshotsComeBetweenFramesAndQuitEndsTheScript) {
    Play("screenshot first.png\ntap 1,1\nscreenshot second.png\nquit\ntap 2,2\nscreenshot never.png");
    // A screenshot takes no frame of its own. The tap between the two takes two frames, hence 0
    // and 2.
    EXPECT_EQ(screenshots, (std::vector<std::string>{"first.png at frame 0", "second.png at frame 2"}));
    EXPECT_EQ(recorder->lstFrames.size(), 2u);
}

TEST_F(ReplayPlayerTest, ACommandThatCannotBeCarriedOutStopsWithItsLine) {
    struct Case {
        std::string script;
        std::string error;
    };
    const std::vector<Case> cases{
        {"wait 1 frames\ntap @nowhere\ntap 1,1", "line 2: no active object named \"nowhere\" on the screen"},
        {"tap @btnHidden", "line 1: no active object named \"btnHidden\" on the screen"},
        {"# shot\nscreenshot fail.png\ntap 1,1", "line 2: cannot save the screenshot fail.png"},
        {"dump /nonexistent/folder/tree.txt", "line 1: cannot write the dump /nonexistent/folder/tree.txt"},
    };
    for (const Case& c : cases) {
        recorder->lstFrames.clear();
        const Frames frames = Play(c.script);
        EXPECT_EQ(error, c.error) << c.script;
        // Only the first script runs a frame, its wait. The taps placed after a failing command
        // would add more.
        EXPECT_LE(frames.size(), 1u) << "nothing after the failing line: " << c.script;
    }
}

TEST_F(ReplayPlayerTest, TapsAndDragsReachTheWidgetsThroughTheEventSystem) {
    struct Case {
        std::string script;
        int clicks;
    };
    // The drag starts on the button but ends at 180,90, outside it, and so must not click. A press
    // held for a tenth of a second and released in place still does, with a finger other than 0
    // too.
    const std::vector<Case> cases{
        {"tap @btnOk", 1},
        {"tap @btnOk mouse", 1},
        {"tap 0.9,0.9", 0},
        {"drag @btnOk 0.9,0.9 0.2", 0},
        {"press @btnOk finger 1\nwait 0.1\nrelease finger 1", 1},
    };
    for (const Case& c : cases) {
        clicks = 0;
        Input::Reset();
        Play(c.script);
        EXPECT_EQ(clicks, c.clicks) << c.script;
    }
}
