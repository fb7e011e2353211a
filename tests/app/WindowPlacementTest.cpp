/*
 * Checks that a window's size and full-screen state pass from one run to the next through a
 * preferences file. The tests write the file with one FilePreferences object; NextRun then opens
 * another on the same path and restores into the options it is given, so the file is the only link
 * between the two.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/WindowPlacement.h"
#include "platform/headless/HeadlessFileSystem.h"
#include "platform/sdl/FilePreferences.h"
#include "platform/sdl/SdlDisplay.h"

namespace {
// The preferences as the next run reads them from the same file.
AppOptions NextRun(const std::filesystem::path& pFile, AppOptions pOptions = {}) {
    const FilePreferences preferences(pFile);
    WindowPlacement::Restore(pOptions, preferences);
    return pOptions;
}
}  // namespace

TEST(WindowPlacement, TheNextRunOpensAsTheWindowWasLeft) {
    HeadlessFileSystem folder;
    const auto file = folder.PersistentDataPath() / "preferences.txt";
    auto display = SdlDisplay::OpenWindow("Tessary", 1600, 900, false);
    ASSERT_TRUE(display);

    ASSERT_TRUE(display->Resize(1024, 768));
    {
        // The block ends this object before NextRun opens the same file, so writer and reader do
        // not overlap.
        FilePreferences preferences(file);
        WindowPlacement::Remember(*display, preferences);
    }
    AppOptions next = NextRun(file);
    EXPECT_EQ(next.width, 1024);
    EXPECT_EQ(next.height, 768);
    EXPECT_FALSE(next.fullscreen);

    // Full screen is remembered, and the windowed size with it.
    display->SetFullscreen(true);
    // Where the display does not enter full screen, these checks are skipped and the file keeps
    // the windowed state.
    if (display->IsFullscreen()) {
        FilePreferences preferences(file);
        WindowPlacement::Remember(*display, preferences);
        next = NextRun(file);
        EXPECT_TRUE(next.fullscreen);
        EXPECT_EQ(next.width, 1024);
    }

    // What the command line asks for wins.
    AppOptions given;
    given.sizeGiven = true;
    given.width = 800;
    given.height = 600;
    next = NextRun(file, given);
    EXPECT_EQ(next.width, 800);
    EXPECT_FALSE(next.fullscreen);
}

TEST(WindowPlacement, StoredSizesNoChildCouldUseAreLeftAside) {
    HeadlessFileSystem folder;
    const auto file = folder.PersistentDataPath() / "preferences.txt";
    // One bad side discards the whole pair: -5 x 700 must come back as 1600 x 900, not as 1600 x
    // 700.
    const std::pair<int, int> stored[] = {{10, 10}, {0, 900}, {-5, 700}, {100000, 900}};
    for (const auto& [width, height] : stored) {
        {
            FilePreferences preferences(file);
            preferences.SetInt(WindowPlacement::widthKey, width);
            preferences.SetInt(WindowPlacement::heightKey, height);
        }
        const AppOptions next = NextRun(file);
        EXPECT_EQ(next.width, 1600) << width << "x" << height;
        EXPECT_EQ(next.height, 900);
    }
}
