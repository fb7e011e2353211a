#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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
// until the window closes or the replay ends. The tutorial editor runs through
// it too, with its own title, scene and quit action.
class TessaryApp {
public:
    using SceneBuilder = std::function<void(Scene&)>;
    // Runs at the end while the scene is still alive; false fails the run.
    using QuitAction = std::function<bool()>;

    // pBuildScene lays out the scene the app opens on: the start scene (or the
    // main one, as the options say) unless a test or the editor brings its own.
    explicit TessaryApp(AppOptions pOptions, SceneBuilder pBuildScene = {});
    ~TessaryApp();
    TessaryApp(const TessaryApp&) = delete;
    TessaryApp& operator=(const TessaryApp&) = delete;

    void SetTitle(std::string pWindowTitle, std::string pSceneName);
    void SetQuitAction(QuitAction pQuitAction) { quitAction = std::move(pQuitAction); }

    // The process's exit code: 0, 1 when the app, a replay or the quit action failed, 2 for a bad script,
    // 3 when the drawings could not be saved.
    int Run();
    // Whether the app asks for the account itself, opening straight on home.
    bool FetchesAtStart() const { return fetchesAtStart; }

private:
    PlatformServices& InstallPlatform(bool pReplaying);
    bool RemembersWindow(bool pReplaying) const;
    int Play(std::unique_ptr<Scene>& pScene, SdlDisplay& pDisplay, std::optional<ReplayScript>& pScript, VirtualClock* pVirtualClock);
    std::unique_ptr<SdlDisplay> OpenDisplay() const;

    AppOptions options;
    SceneBuilder buildScene;
    QuitAction quitAction;
    std::string windowTitle = "Tessary";
    std::string sceneName = "main";
    // Opening straight on home still reports the start and fetches the account.
    bool fetchesAtStart = false;
    std::unique_ptr<HeadlessPlatform> headless;
    std::unique_ptr<DesktopPlatform> desktop;
};
