#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/TessaryApp.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/SdlResources.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Runs the app headless at 640x360 on a script written into a temporary folder.
class TessaryAppTest : public ::testing::Test {
protected:
    HeadlessFileSystem folder;

    fs::path File(const std::string& pName) const { return folder.PersistentDataPath() / pName; }

    int RunScript(const std::string& pScript) {
        std::ofstream(File("script.txt")) << pScript;
        AppOptions options;
        options.headless = true;
        options.width = 640;
        options.height = 360;
        options.replay = File("script.txt");
        options.dataFolder = File("data");
        return TessaryApp(options).Run();
    }
};
}  // namespace

TEST_F(TessaryAppTest, AReplayThatTapsAndDragsGivesTheSamePictureTwice) {
    for (const char* shot : {"first.png", "second.png"}) {
        const std::string script = "tap 0.5,0.5\n"
                                   "drag 0.1,0.1 0.9,0.9 0.3 mouse\n"
                                   "tap @imgPaintDrop\n"
                                   "wait 0.25\n"
                                   "screenshot " + File(shot).string() + "\n";
        ASSERT_EQ(RunScript(script), 0);
    }
    const std::string first = ReadAll(File("first.png"));
    ASSERT_GT(first.size(), 1000u);
    EXPECT_EQ(first.substr(1, 3), "PNG");
    EXPECT_TRUE(first == ReadAll(File("second.png")));

    // The main scene shows the app's name in its purple over the background.
    LogCapture quiet;
    const auto picture = SdlResources(folder.PersistentDataPath()).LoadPicture("first", 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 640);
    int purple = 0;
    for (int y = 0; y < picture->Height(); ++y) {
        for (int x = 0; x < picture->Width(); ++x) purple += picture->GetPixel(x, y) == Color::FromBytes(0x5B, 0x3F, 0x99);
    }
    EXPECT_GT(purple, 1000);
}

TEST_F(TessaryAppTest, DumpListsTheActiveTreeWithRectanglesAndTexts) {
    ASSERT_EQ(RunScript("dump " + File("tree.txt").string() + "\n"), 0);
    std::istringstream lines(ReadAll(File("tree.txt")));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "scene main 640x360");
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("EventSystem active", 0), 0u) << "the event system comes first: " << line;
    bool sawTitle = false, sawCanvas = false;
    while (std::getline(lines, line)) {
        sawCanvas |= line == "Canvas active rect=0,0,640,360";
        if (line.rfind("  lblTitle active rect=", 0) == 0) {
            sawTitle = true;
            EXPECT_NE(line.find(" text=\"Tessary\""), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(sawCanvas);
    EXPECT_TRUE(sawTitle);
}

TEST_F(TessaryAppTest, ABadScriptStopsBeforeStartingWithItsLine) {
    LogCapture log;
    EXPECT_EQ(RunScript("tap 1,1\nfly away\n"), 2);
    EXPECT_TRUE(log.Contains("line 2: unknown command \"fly\""));
}

TEST_F(TessaryAppTest, AFailingCommandEndsTheRunWithAnError) {
    LogCapture log;
    EXPECT_EQ(RunScript("wait 2 frames\ntap @btnNobody\n"), 1);
    EXPECT_TRUE(log.Contains("line 2: no active object named \"btnNobody\""));
}

TEST(AppOptions, ReadsTheCommandLine) {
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
    const std::vector<Case> cases{
        {{"tessary", "--size", "800"}, "--size wants WIDTHxHEIGHT"},
        {{"tessary", "--size", "0x600"}, "--size wants WIDTHxHEIGHT"},
        {{"tessary", "--size", "80x60x1"}, "--size wants WIDTHxHEIGHT"},
        {{"tessary", "--replay"}, "--replay needs a value"},
        {{"tessary", "--colour"}, "unknown option \"--colour\""},
    };
    for (const Case& c : cases) {
        AppOptions options;
        std::string error;
        EXPECT_FALSE(AppOptions::Parse(static_cast<int>(c.arguments.size()), c.arguments.data(), options, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}
