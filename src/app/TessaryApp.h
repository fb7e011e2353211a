#pragma once

#include "app/AppOptions.h"

// The app's program: installs the desktop or headless services, opens the
// window or the off-screen surface, builds the main scene and runs frames
// until the window closes or the replay ends.
class TessaryApp {
public:
    explicit TessaryApp(AppOptions pOptions) : options(std::move(pOptions)) {}

    // The process's exit code: 0, 1 when the app or a replay failed, 2 for a bad script.
    int Run();

private:
    AppOptions options;
};
