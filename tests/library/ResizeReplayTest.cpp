/*
 * Replays one recorded painting stroke twice through the whole headless app and compares which
 * triangles end up in the saved drawing. The first run stops just before the window is first
 * resized, the second plays the script to its end, and the two sets of triangle indices show
 * whether a resize loses or cuts the stroke. Each run gets its own work folder, so neither reads
 * the other's save file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "account/AccountManager.h"
#include "account/FileManager.h"
#include "account/UserData.h"
#include "app/TessaryApp.h"
#include "engine/Texture.h"
#include "engine/Input.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/SdlResources.h"

namespace fs = std::filesystem;

namespace {
const fs::path kReplay = fs::path(TESSARY_SOURCE_ASSETS).parent_path() / "tests/library/ResizeWhileDrawing.replay";

// Plays a script in pWork at 1600x900 and answers the painted triangles of the saved drawing.
std::set<int> PaintedBy(const fs::path& pWork, const fs::path& pScript) {
    const fs::path before = fs::current_path();
    // Relative paths in the script resolve inside pWork, which is where the test later looks for
    // the screenshots.
    fs::current_path(pWork);
    AccountManager::ResetForTests();
    AppOptions options;
    options.headless = true;
    options.replay = pScript;
    options.dataFolder = pWork / "data";
    const int result = TessaryApp(options).Run();
    AccountManager::ResetForTests();
    Input::Reset();
    fs::current_path(before);
    EXPECT_EQ(result, 0);
    std::set<int> painted;
    const auto saved = FileManager::DeserializeData<UserData>(pWork / "data" / "DataFile.xml");
    // With nothing saved the set stays empty, and the size checks of the test fail on it.
    if (!saved || !saved->currentKid || saved->currentKid->state->LibertyList.empty()) return painted;
    std::istringstream fields(saved->currentKid->state->LibertyList.front());
    std::string field;
    // The first three fields are the edit count and the grid's two dimensions, so counting from -3
    // gives the first colour index 0. In "0|8|6|1,0,0|1,1,1" index 0 is painted and index 1, still
    // white, is not.
    for (int i = -3; std::getline(fields, field, '|'); ++i) {
        if (i >= 0 && field != "1,1,1") painted.insert(i);
    }
    return painted;
}

// The replay up to its first resize, then the finger lifts and the drawing is saved.
fs::path BeforeTheFirstResize(const fs::path& pWork) {
    std::ifstream full(kReplay);
    std::ofstream cut(pWork / "before.replay");
    std::string line;
    while (std::getline(full, line) && line.rfind("resize", 0) != 0) cut << line << '\n';
    // The cut script still holds the finger down, so it has to release it and go back home, which
    // is what saves the drawing.
    cut << "release\nwait 0.6\ntap @btnBack\nwait 1\n";
    return pWork / "before.replay";
}
}  // namespace

TEST(ResizeReplay, AStrokeGoesOnThroughResizesAndKeepsEveryTriangle) {
    HeadlessFileSystem folder;
    const fs::path first = folder.PersistentDataPath() / "first";
    const fs::path whole = folder.PersistentDataPath() / "whole";
    fs::create_directories(first);
    fs::create_directories(whole);
    const std::set<int> beforeResize = PaintedBy(first, BeforeTheFirstResize(first));
    const std::set<int> afterResizes = PaintedBy(whole, kReplay);
    ASSERT_GE(beforeResize.size(), 4u);
    // Size alone could hide a loss made up for by new triangles, so the indices themselves are
    // compared.
    for (int index : beforeResize) EXPECT_TRUE(afterResizes.count(index)) << "triangle " << index << " was lost";
    // The finger kept painting after each resize: the stroke was not cut.
    EXPECT_GE(afterResizes.size(), beforeResize.size() + 4);

    // Each picture must be as wide as the window size in its name, which shows that the resize
    // reached the rendering.
    const std::pair<const char*, int> shots[] = {{"resize-2400x1080", 2400}, {"resize-1024x768", 1024}, {"resize-1600x900", 1600}};
    for (const auto& [name, width] : shots) {
        const auto picture = SdlResources(whole).LoadPicture(name, 0);
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->Width(), width) << name;
    }
}
