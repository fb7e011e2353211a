/*
 * Replays a scripted session through the whole app without a window, then checks what it left on
 * disk. The screenshots, the saved data file and the exported gallery picture all land in one
 * temporary folder. Global state that outlives the app object is reset around the run, so neither
 * earlier nor later tests see it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "account/AccountManager.h"
#include "account/FileManager.h"
#include "account/UserData.h"
#include "app/TessaryApp.h"
#include "engine/Input.h"
#include "platform/headless/HeadlessFileSystem.h"

namespace fs = std::filesystem;

// The child's tour, played by the real app headless: every screen is
// photographed, the drawing is saved and its picture reaches the gallery.
TEST(ChildTour, NewDrawingPaintBackThumbnailTapAndExport) {
    HeadlessFileSystem folder;
    const fs::path work = folder.PersistentDataPath();
    const fs::path script = fs::path(TESSARY_SOURCE_ASSETS).parent_path() / "tests/library/ChildTour.replay";
    const fs::path before = fs::current_path();
    // The shots are looked for directly under the work folder, so the run happens with it as the
    // current directory.
    fs::current_path(work);
    AccountManager::ResetForTests();
    AppOptions options;
    options.headless = true;
    options.replay = script;
    options.dataFolder = work / "data";
    options.width = 960;
    options.height = 540;
    const int result = TessaryApp(options).Run();
    AccountManager::ResetForTests();
    Input::Reset();
    // Restored before the first ASSERT, which would leave the function early and keep the changed
    // directory for later tests.
    fs::current_path(before);

    ASSERT_EQ(result, 0);
    for (const char* shot : {"tour-1-home.png", "tour-3-drawing.png", "tour-4-home-with-thumbnail.png", "tour-5-manage.png",
                             "tour-7-flash.png", "tour-8-home-again.png"}) {
        EXPECT_TRUE(fs::exists(work / shot)) << shot;
    }
    auto saved = FileManager::DeserializeData<UserData>(work / "data" / "DataFile.xml");
    ASSERT_TRUE(saved && saved->currentKid);
    ASSERT_EQ(saved->currentKid->state->LibertyList.size(), 1u);
    // rfind from position 0 is a prefix test: the record must begin with an edit count of 0.
    EXPECT_EQ(saved->currentKid->state->LibertyList.front().rfind("0|", 0), 0u);
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(work / "data" / "Gallery")) pictures += entry.path().extension() == ".jpg";
    EXPECT_EQ(pictures, 1);
}
