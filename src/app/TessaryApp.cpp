#include "app/TessaryApp.h"

#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <memory>
#include <optional>
#include <thread>

#include "account/AccountManager.h"
#include "account/ConstantPath.h"
#include "app/MainScene.h"
#include "app/StartScene.h"
#include "app/WindowPlacement.h"
#include "app/ReplayRun.h"
#include "app/ReplayScript.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "library/LoadingScreenController.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/DesktopPlatform.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEventPump.h"
#include "platform/sdl/SdlResources.h"
#include "platform/sdl/StartupNotice.h"

namespace {
// The drawings could not be written (the data folder is not usable).
constexpr int kExitNotSaved = 3;
constexpr double kFrameSeconds = ReplayRun::kFrameSeconds;

// Keeps a window that has no vsync from spinning faster than the app needs.
class FramePacer {
public:
    void Wait() {
        // The deadline moves by a fixed step from the last deadline, not from the time of waking,
        // so small oversleeps do not add up.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kFrameSeconds));
        const auto now = std::chrono::steady_clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            // After a late frame the schedule restarts from now; otherwise the following frames
            // would run without a pause to catch up.
            next = now;
        }
    }

private:
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
};

// A scripted run cannot show the parent a sign: a data folder that cannot
// hold files at all ends it before it starts.
std::optional<std::string> DataFolderProblem(const std::filesystem::path& pFolder) {
    std::error_code error;
    std::filesystem::create_directories(pFolder, error);
    if (error) return error.message();
    if (!std::filesystem::is_directory(pFolder, error)) return "not a folder";
    return std::nullopt;
}

// Off screen nobody sees a frame: it is drawn only when a screenshot asks for it.
void RunFrame(Scene& pScene, SdlDisplay& pDisplay) {
    pDisplay.UpdateScreenSize();
    pScene.RunFrame();
    if (!pDisplay.HasWindow()) return;
    pDisplay.Render(pScene);
    pDisplay.Present();
}

// With TESSARY_START_TIMES set, the first frame of each scene is reported with
// the wall-clock time (for scripts that started the process) and the time
// since the program started (bench/start-time.sh).
const auto kProgramStart = std::chrono::steady_clock::now();

void ReportFirstFrame(const Scene& pScene, std::string& pLastReported) {
    static const bool wanted = std::getenv("TESSARY_START_TIMES") != nullptr;
    // Compares with the last name alone: a scene that returns after a different one is reported
    // again, one replaced by a scene of the same name is not.
    if (!wanted || pScene.Name() == pLastReported) return;
    pLastReported = pScene.Name();
    // The steady clock measures the span, as changes to the system time cannot distort it; the
    // system clock gives a time other processes can compare.
    const auto since = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
    const auto epoch = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::ostringstream line;
    line << std::fixed << std::setprecision(3) << "Start times: first frame of " << pScene.Name() << " at " << epoch << " s, "
         << since << " ms after the program started";
    Log::Info(line.str());
}
}  // namespace

TessaryApp::TessaryApp(AppOptions pOptions, SceneBuilder pBuildScene) : options(std::move(pOptions)), buildScene(std::move(pBuildScene)) {
    SceneManager::Register("main", &BuildMainScene);
    if (buildScene) return;
    if (options.PlaysIntro()) {
        buildScene = &BuildStartScene;
        sceneName = "start";
    } else {
        buildScene = &BuildMainScene;
        // A replay is a script of its own: it asks the server only for what it does.
        fetchesAtStart = options.replay.empty();
    }
}

// Defined here because the header just declares the platform classes, and unique_ptr needs their
// full types to delete them.
TessaryApp::~TessaryApp() = default;

void TessaryApp::SetTitle(std::string pWindowTitle, std::string pSceneName) {
    windowTitle = std::move(pWindowTitle);
    sceneName = std::move(pSceneName);
}

std::unique_ptr<SdlDisplay> TessaryApp::OpenDisplay() const {
    if (options.headless) return SdlDisplay::OpenOffscreen(options.width, options.height);
    return SdlDisplay::OpenWindow(windowTitle, options.width, options.height, options.fullscreen);
}

int TessaryApp::Run() {
    std::optional<ReplayScript> script;
    if (!options.replay.empty()) {
        script = ReplayScript::Load(options.replay.string());
        if (!script->IsValid()) {
            Log::Error("Replay: " + script->error);
            return 2;
        }
    }
    if (options.headless && !options.dataFolder.empty()) {
        if (const auto problem = DataFolderProblem(options.dataFolder)) {
            Log::Error("tessary: the data folder " + options.dataFolder.string() + " cannot be used (" + *problem + ")");
            return kExitNotSaved;
        }
    }
    PlatformServices& services = InstallPlatform(script.has_value());
    // Read while the window opens and the first scene is built.
    AccountManager::StartLoading();
    if (RemembersWindow(script.has_value())) WindowPlacement::Restore(options, *services.preferences);
    std::unique_ptr<SdlDisplay> display = OpenDisplay();
    if (!display) return 1;
    if (options.dpi > 0) Screen::dpi = options.dpi;
    if (desktop) desktop->FollowWindow(display->Window());
    if (display->HasWindow()) {
        if (const auto icon = services.resources->LoadPicture("AppIcon")) display->SetIcon(*icon);
    }
    Input::Reset();
    if (options.headless || script) ReplayRun::SeedRandom();
    SceneManager::TakeRequest();
    auto scene = std::make_unique<Scene>(sceneName, services.clock.get());
    buildScene(*scene);
    if (fetchesAtStart) LoadingScreenController::ReportOpeningAndFetch(nullptr);
    return Play(scene, *display, script, dynamic_cast<VirtualClock*>(services.clock.get()));
}

// Replays always start from the size they ask for, so that they repeat.
bool TessaryApp::RemembersWindow(bool pReplaying) const { return !options.headless && !pReplaying; }

PlatformServices& TessaryApp::InstallPlatform(bool pReplaying) {
    if (options.headless) {
        headless = std::make_unique<HeadlessPlatform>(options.dataFolder);
        // A headless run loads its pictures from the same assets folder as the desktop one.
        headless->Services().resources = std::make_unique<SdlResources>(DesktopPlatform::AssetsFolder());
        return headless->Services();
    }
    // Replays keep virtual time in a window too, so that they repeat exactly.
    desktop = std::make_unique<DesktopPlatform>(options.dataFolder, pReplaying ? std::make_unique<VirtualClock>() : nullptr);
    return desktop->Services();
}

int TessaryApp::Play(std::unique_ptr<Scene>& pScene, SdlDisplay& pDisplay, std::optional<ReplayScript>& pScript, VirtualClock* pVirtualClock) {
    std::string reportedScene;
    RunFrame(*pScene, pDisplay);
    ReportFirstFrame(*pScene, reportedScene);
    // The first frame is on the screen: the launcher can stop showing the start.
    if (pDisplay.HasWindow()) StartupNotice::Answer(pDisplay.Window());
    std::optional<ReplayRun> player;
    if (pScript) {
        player.emplace(std::move(pScript->lstCommands), *pScene, pDisplay);
    } else if (options.headless) {
        Log::Info("Headless: no replay given; running until interrupted");
    }
    std::optional<SdlEventPump> pump;
    if (pDisplay.HasWindow()) pump.emplace(pDisplay);
    FramePacer pacer;
    while (!pump || pump->Poll()) {
        if (player && !player->BeforeFrame()) break;
        if (pVirtualClock) pVirtualClock->Advance(kFrameSeconds);
        RunFrame(*pScene, pDisplay);
        // A print dialog keeps working while the parent has left the screen that opened it.
        if (IPrinter* printer = PlatformServices::Current().printer.get()) printer->Poll();
        ReportFirstFrame(*pScene, reportedScene);
        SceneManager::ReplaceWhenAsked(pScene, PlatformServices::Current().clock.get());
        if (player) player->FollowScene(*pScene);
        // Replays run headless as fast as they can; everything else keeps real time.
        if (pump || !player) pacer.Wait();
    }
    if (RemembersWindow(player.has_value())) WindowPlacement::Remember(pDisplay, *PlatformServices::Current().preferences);
    const bool quitWell = !quitAction || quitAction();
    const bool replayFailed = player && !player->Error().empty();
    // The last try for drawings a failed save left in memory.
    if (!AccountManager::SaveBeforeQuit()) {
        Log::Error("tessary: the drawings could not be saved in " + ConstantPath::PATH_USER_DATA().string());
        return kExitNotSaved;
    }
    return quitWell && !replayFailed ? 0 : 1;
}
