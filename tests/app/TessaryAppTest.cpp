/*
 * Runs the whole application headless on short replay scripts and checks what each run leaves
 * behind: the exit code, PNG screenshots, text dumps of the object tree and log messages. The
 * fixture writes a script into its temporary folder, starts the app on it and waits for it to end,
 * so a test reads the resulting files only after the run. Most runs use a small scene built here,
 * whose title colour tells from a picture whether its button was pressed; an empty builder selects
 * the app's own scene. The remaining cases check command-line parsing and what the options decide
 * at start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "account/AccountManager.h"
#include "app/TessaryApp.h"
#include "engine/Log.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/SdlResources.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes of a PNG unchanged. A file that cannot be opened gives an empty
// string, so a missing result shows up in the caller's check.
std::string ReadAll(const fs::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// TitlePixels counts exact matches of this colour, so nothing else in the test scene may be drawn
// in it: the count must fall to 0 once the title is hidden.
const Color kTitleColor = Color::FromBytes(0x5B, 0x3F, 0x99);

// A small scene of known content: a purple title and a button that hides it.
void BuildTestScene(Scene& pScene) {
    // The dump test expects its lines in this order of creation.
    pScene.CreateObject("EventSystem").AddComponent<EventSystem>();
    pScene.CreateObject("MainCamera").AddComponent<Camera>();
    Object& canvas = pScene.CreateObject("Canvas");
    // Same size as the test screen, so one canvas unit is one pixel and the dump shows the numbers
    // given here.
    canvas.AddComponent<Canvas>().referenceResolution = {640, 360};
    Object& title = canvas.AddChild("lblTitle");
    // Anchored to the upper half of the canvas: from (0, 0.5) to (1, 1) of 640x360 gives the
    // rectangle 0,180,640,180 in the dump.
    title.Rect() = RectTransform{{0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
    Label& label = title.AddComponent<Label>();
    // The quotes are there for the dump, which must escape them.
    label.text = "Tessary \"2\"";
    label.fontSize = 80;
    label.color = kTitleColor;
    Object& button = canvas.AddChild("btnHide");
    button.Rect() = RectTransform{{0, 0}, {0, 0}, {0, 0}, {100, 50}};
    button.AddComponent<Image>();
    button.AddComponent<Button>().AddListener([&title] { title.SetActive(false); });
}

// Runs the app headless at 640x360 on a script written into a temporary folder.
class TessaryAppTest : public ::testing::Test {
protected:
    HeadlessFileSystem folder;

    fs::path File(const std::string& pName) const { return folder.PersistentDataPath() / pName; }

    // Returns the app's exit code: in these tests 0 for a full run, 1 for a command that fails
    // while running, 2 for a script that is refused, 3 for an unusable data folder. Calls within
    // one test share the data folder unless pData differs.
    int RunScript(const std::string& pScript, TessaryApp::SceneBuilder pBuild = BuildTestScene, const std::string& pData = "data") {
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the app reads it.
        std::ofstream(File("script.txt")) << pScript;
        AppOptions options;
        options.headless = true;
        options.width = 640;
        options.height = 360;
        options.replay = File("script.txt");
        options.dataFolder = File(pData);
        return TessaryApp(options, std::move(pBuild)).Run();
    }

    // pPicture is the file name without its extension. An unreadable picture gives -1, not 0, so
    // that it cannot pass for a picture with the title hidden.
    int TitlePixels(const std::string& pPicture) const {
        LogCapture quiet;
        const auto picture = SdlResources(folder.PersistentDataPath()).LoadPicture(pPicture, 0);
        if (!picture) return -1;
        int count = 0;
        for (int y = 0; y < picture->Height(); ++y) {
            for (int x = 0; x < picture->Width(); ++x) count += picture->GetPixel(x, y) == kTitleColor;
        }
        return count;
    }
};
}  // namespace

// Both runs use the same data folder, so the picture must not depend on what the first run leaves
// there either.
TEST_F(TessaryAppTest, AReplayOfTheMainSceneGivesTheSamePictureTwice) {
    for (const char* shot : {"first.png", "second.png"}) {
        const std::string script = "tap 0.5,0.5\n"
                                   "drag 0.1,0.1 0.9,0.9 0.3 mouse\n"
                                   "tap 0.3,0.7\n"
                                   "wait 0.25\n"
                                   "screenshot " + File(shot).string() + "\n";
        ASSERT_EQ(RunScript(script, {}), 0);
    }
    const std::string first = ReadAll(File("first.png"));
    // Two missing files would both read as empty and compare equal, and substr(1, 3) throws on an
    // empty string, so the size is asserted first.
    ASSERT_GT(first.size(), 1000u);
    EXPECT_EQ(first.substr(1, 3), "PNG");
    // Compared inside EXPECT_TRUE so that a failure does not print two binary pictures.
    EXPECT_TRUE(first == ReadAll(File("second.png")));
}

TEST_F(TessaryAppTest, ScreenshotsShowWhatTheReplayDid) {
    ASSERT_EQ(RunScript("screenshot " + File("before.png").string() + "\ntap @btnHide\nscreenshot " + File("after.png").string() + "\n"), 0);
    EXPECT_GT(TitlePixels("before"), 500);
    EXPECT_EQ(TitlePixels("after"), 0);
}

TEST_F(TessaryAppTest, DumpListsTheTreeWithStatesRectanglesAndTexts) {
    ASSERT_EQ(RunScript("dump " + File("before.txt").string() + "\ntap @btnHide\ndump " + File("after.txt").string() + "\n"), 0);
    EXPECT_EQ(ReadAll(File("before.txt")),
              "scene main 640x360\n"
              "EventSystem active screen=320,180\n"
              "MainCamera active screen=320,180\n"
              "Canvas active rect=0,0,640,360\n"
              "  lblTitle active rect=0,180,640,180 text=\"Tessary \\\"2\\\"\"\n"
              "  btnHide active rect=0,0,100,50\n");
    // A hidden object stays in the dump with its rectangle; only its state changes.
    EXPECT_NE(ReadAll(File("after.txt")).find("  lblTitle inactive rect=0,180,640,180"), std::string::npos);
}

TEST_F(TessaryAppTest, ABadScriptStopsBeforeStartingWithItsLine) {
    LogCapture log;
    EXPECT_EQ(RunScript("tap 1,1\nfly away\n"), 2);
    EXPECT_TRUE(log.Contains("line 2: unknown command \"fly\""));
}

TEST_F(TessaryAppTest, AFailingCommandEndsTheRunWithAnError) {
    LogCapture log;
    // Exit code 1 rather than 2: the script itself is well formed, and the name is looked up only
    // when the command runs, after the wait.
    EXPECT_EQ(RunScript("wait 2 frames\ntap @btnNobody\n"), 1);
    EXPECT_TRUE(log.Contains("line 2: no active object named \"btnNobody\""));
}

// A folder that cannot hold the drawings ends a headless run with a message
// naming it and exit code 3, never an abort; one that only refuses writes
// runs, shows the parent's sign on home, and fails at quit.
TEST_F(TessaryAppTest, AnUnusableDataFolderEndsAHeadlessRunWithAMessage) {
    std::ofstream(File("afile")) << "x";
    // A folder in the place of the temporary file makes that one write fail whatever rights the
    // test runs with.
    fs::create_directories(File("stuck") / "DataFile.xml.tmp");  // no save can write its temporary file
    struct Case {
        std::string data;
        std::string message;
        bool ran;
    };
    for (const Case& c : {Case{"afile", "the data folder " + File("afile").string() + " cannot be used", false},
                          Case{"afile/inner", "cannot be used", false},
                          Case{"stuck", "the drawings could not be saved in " + (File("stuck") / "DataFile.xml").string(), true}}) {
        // The account singleton outlives a run of the app, so it is reset before each case and
        // again after it, for the tests that follow.
        AccountManager::ResetForTests();
        LogCapture log;
        const std::string script = "wait 3 frames\ndump " + File("tree.txt").string() + "\n";
        fs::remove(File("tree.txt"));
        // The code is 3 even for the case that runs its script, because the failed save is
        // reported at quit.
        EXPECT_EQ(RunScript(script, {}, c.data), 3) << c.data;
        EXPECT_TRUE(log.Contains(c.message)) << c.data;
        EXPECT_EQ(fs::exists(File("tree.txt")), c.ran) << c.data;
        if (c.ran) EXPECT_NE(ReadAll(File("tree.txt")).find("btnStorageNotice active"), std::string::npos);
        AccountManager::ResetForTests();
    }
}

TEST(AppOptions, ReadsTheCommandLine) {
    // --fullscreen comes last on purpose of order: it is only seen if each option before it
    // consumed exactly its own value.
    const char* arguments[] = {"tessary", "--headless", "--replay", "a.txt", "--size", "800x600", "--data", "/tmp/d", "--fullscreen"};
    AppOptions options;
    std::string error;
    ASSERT_TRUE(AppOptions::Parse(9, arguments, options, error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.replay, "a.txt");
    EXPECT_EQ(options.dataFolder, "/tmp/d");
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 600);
}

TEST(AppOptions, RefusesBadOptions) {
    struct Case {
        std::vector<const char*> arguments;
        std::string error;
    };
    // "4e2" would be 400, inside the range, if read as a floating-point number; it is its spelling
    // that is refused.
    const std::vector<Case> cases{
        {{"tessary", "--size", "800"}, "--size wants WIDTHxHEIGHT"},
        {{"tessary", "--size", "0x600"}, "--size wants WIDTHxHEIGHT"},
        {{"tessary", "--size", "80x60x1"}, "--size wants WIDTHxHEIGHT"},
        {{"tessary", "--replay"}, "--replay needs a value"},
        {{"tessary", "--dpi"}, "--dpi needs a value"},
        {{"tessary", "--dpi", "30"}, "--dpi wants pixels per inch from 50 to 1000"},
        {{"tessary", "--dpi", "4e2"}, "--dpi wants pixels per inch"},
        {{"tessary", "--colour"}, "unknown option \"--colour\""},
    };
    for (const Case& c : cases) {
        AppOptions options;
        std::string error;
        EXPECT_FALSE(AppOptions::Parse(static_cast<int>(c.arguments.size()), c.arguments.data(), options, error));
        // rfind from position 0 tests for a prefix, so an expected message may be cut short, as in
        // the "4e2" case.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST_F(TessaryAppTest, ScreensAreLaidOutForTheDensityGivenAndOffScreenForTheDesktops) {
    // An empty string stands for leaving --dpi out, where a headless run falls back to 96.
    for (const auto& [given, expected] : {std::pair{"460", 460.0f}, std::pair{"", 96.0f}}) {
        // Left over from an earlier run.
        Screen::dpi = 300.0f;
        std::ofstream(File("script.txt")) << "wait 1 frames\n";
        std::vector<const char*> arguments{"tessary", "--headless", "--replay", nullptr};
        const std::string script = File("script.txt").string();
        arguments[3] = script.c_str();
        if (*given) {
            arguments.push_back("--dpi");
            arguments.push_back(given);
        }
        AppOptions options;
        std::string error;
        ASSERT_TRUE(AppOptions::Parse(static_cast<int>(arguments.size()), arguments.data(), options, error)) << error;
        options.dataFolder = File("data");
        float seen = 0.0f;
        const int status = TessaryApp(options, [&seen](Scene& pScene) {
                               // Read inside the builder, because the density must already be set
                               // when the scene is laid out.
                               seen = Screen::dpi;
                               BuildTestScene(pScene);
                           }).Run();
        EXPECT_EQ(status, 0);
        EXPECT_FLOAT_EQ(seen, expected) << given;
    }
}

// The intro's start scene fetches the account; opening straight on home must too.
TEST(TessaryAppStart, OpeningWithoutTheIntroStillFetchesTheAccount) {
    struct Case {
        std::vector<std::string> arguments;
        bool fetchesItself;
    };
    const std::vector<Case> cases{{{"--no-intro"}, true}, {{"--intro"}, false}, {{}, false}, {{"--replay", "x.txt"}, false}};
    for (const Case& c : cases) {
        std::vector<const char*> arguments{"tessary"};
        // The pointers refer to strings held by cases, which outlives this vector.
        for (const std::string& argument : c.arguments) arguments.push_back(argument.c_str());
        AppOptions options;
        std::string error;
        ASSERT_TRUE(AppOptions::Parse(static_cast<int>(arguments.size()), arguments.data(), options, error)) << error;
        EXPECT_EQ(TessaryApp(options).FetchesAtStart(), c.fetchesItself) << (c.arguments.empty() ? "no option" : c.arguments[0]);
    }
}
