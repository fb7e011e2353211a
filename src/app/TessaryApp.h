#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "app/ReplayScript.h"

class DesktopPlatform;
class HeadlessPlatform;
class Scene;
class SdlDisplay;
class VirtualClock;
struct PlatformServices;

// The app's program: installs the desktop or headless services, opens the
// window or the off-screen surface, builds the main scene and runs frames
// until the window closes or the replay ends.
class TessaryApp {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    // pBuildScene lays out the scene the app opens on: the main scene unless a test brings its own.
    explicit TessaryApp(AppOptions pOptions, SceneBuilder pBuildScene = {});
    ~TessaryApp();
    TessaryApp(const TessaryApp&) = delete;
    TessaryApp& operator=(const TessaryApp&) = delete;

    // The process's exit code: 0, 1 when the app or a replay failed, 2 for a bad script.
    int Run();

private:
    PlatformServices& InstallPlatform(bool pReplaying);
    int Play(Scene& pScene, SdlDisplay& pDisplay, std::optional<ReplayScript>& pScript, VirtualClock* pVirtualClock);

    AppOptions options;
    SceneBuilder buildScene;
    std::unique_ptr<HeadlessPlatform> headless;
    std::unique_ptr<DesktopPlatform> desktop;
};
