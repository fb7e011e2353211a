#pragma once

#include <filesystem>

#include "app/AppOptions.h"

// The tutorial editor's program: the authoring screen in a window (or off
// screen for replays), run until the window closes or the replay ends, and
// then the tutorial list written back to the tutorial file.
class EditorApp {
public:
    EditorApp(AppOptions pOptions, std::filesystem::path pTutorialFolder)
        : options(std::move(pOptions)), tutorialFolder(std::move(pTutorialFolder)) {}

    // 0, or 1 when the display, the replay or the file writing failed, 2 for a bad script.
    int Run();

private:
    AppOptions options;
    std::filesystem::path tutorialFolder;
};
