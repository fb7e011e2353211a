#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/HeadlessFileSystem.h"

namespace fs = std::filesystem;

namespace {
// The build folder this test belongs to.
const fs::path kBuild = fs::path(TESSARY_GENERATED_ASSETS).parent_path().parent_path();

int Shell(const std::string& pCommand) { return std::system(pCommand.c_str()); }
}  // namespace

// What a parent gets from an install: the programs, the menu entry and icon
// where a desktop looks, and an app that finds its assets beside itself when
// started from any folder.
TEST(DesktopInstall, TheInstalledAppRunsAReplayFromAnotherFolder) {
    HeadlessFileSystem folder;
    const fs::path prefix = folder.PersistentDataPath() / "prefix";
    const fs::path elsewhere = folder.PersistentDataPath() / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_EQ(Shell("cmake --install '" + kBuild.string() + "' --prefix '" + prefix.string() + "' --strip > '" +
                    (elsewhere / "install.log").string() + "' 2>&1"),
              0);
    for (const char* file : {"bin/tessary", "bin/tessary-editor", "share/applications/tessary.desktop",
                             "share/icons/hicolor/48x48/apps/tessary.png", "share/icons/hicolor/scalable/apps/tessary.svg",
                             "share/tessary/assets/videoIntro.mp4", "share/tessary/assets/Tutorials.txt"}) {
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    }
    std::ofstream(elsewhere / "start.replay") << "wait 1\nscreenshot intro.png\nwait 3\ndump tree.txt\n";
    // No TESSARY_ASSETS, and not in the source tree: the assets must come from the install.
    const std::string run = "cd '" + elsewhere.string() + "' && env -u TESSARY_ASSETS SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software '" +
                            (prefix / "bin/tessary").string() + "' --headless --intro --data data --replay start.replay > run.log 2>&1";
    ASSERT_EQ(Shell(run), 0);
    EXPECT_TRUE(fs::exists(elsewhere / "intro.png"));
    std::ifstream tree(elsewhere / "tree.txt");
    std::string first;
    std::getline(tree, first);
    EXPECT_EQ(first.rfind("scene main ", 0), 0u) << first;
    std::ifstream log(elsewhere / "run.log");
    const std::string text{std::istreambuf_iterator<char>(log), {}};
    EXPECT_EQ(text.find("Video: cannot play"), std::string::npos) << text;

    // Proof that the installed assets are the ones read: without its installed intro the app says so, and starts all the same.
    fs::remove(prefix / "share/tessary/assets/videoIntro.mp4");
    ASSERT_EQ(Shell(run), 0);
    std::ifstream again(elsewhere / "run.log");
    const std::string said{std::istreambuf_iterator<char>(again), {}};
    EXPECT_NE(said.find("cannot play " + (prefix / "share/tessary/assets/videoIntro.mp4").string()), std::string::npos) << said;
}
