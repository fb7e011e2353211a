#include "app/EditorApp.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "app/EditorScene.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayScript.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/DesktopPlatform.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEventPump.h"
#include "tutorials/TutorialEditorController.h"

namespace {
constexpr double kFrameSeconds = 1.0 / ReplayPlayer::kFramesPerSecond;

void RunFrame(Scene& pScene, SdlDisplay& pDisplay) {
    pDisplay.UpdateScreenSize();
    pScene.RunFrame();
    pDisplay.Render(pScene);
    pDisplay.Present();
}
}  // namespace

int EditorApp::Run() {
    std::optional<ReplayScript> script;
    if (!options.replay.empty()) {
        script = ReplayScript::Load(options.replay.string());
        if (!script->IsValid()) {
            Log::Error("Replay: " + script->error);
            return 2;
        }
    }
    std::unique_ptr<HeadlessPlatform> headless;
    std::unique_ptr<DesktopPlatform> desktop;
    if (options.headless) {
        headless = std::make_unique<HeadlessPlatform>(options.dataFolder);
    } else {
        desktop = std::make_unique<DesktopPlatform>(options.dataFolder, script ? std::make_unique<VirtualClock>() : nullptr);
    }
    PlatformServices& services = headless ? headless->Services() : desktop->Services();
    std::unique_ptr<SdlDisplay> display = options.headless
                                              ? SdlDisplay::OpenOffscreen(options.width, options.height)
                                              : SdlDisplay::OpenWindow("Tessary tutorial editor", options.width, options.height, options.fullscreen);
    if (!display) return 1;

    Input::Reset();
    Scene scene("editor", services.clock.get());
    display->UpdateScreenSize();
    const EditorScreen screen = BuildEditorScene(scene, tutorialFolder);
    RunFrame(scene, *display);

    std::optional<ReplayPlayer> player;
    if (script) {
        player.emplace(std::move(script->lstCommands), scene, [&](const std::filesystem::path& pFile) {
            display->Render(scene);
            return display->SavePng(pFile);
        });
    }
    std::optional<SdlEventPump> pump;
    if (display->HasWindow()) pump.emplace(*display);
    auto* virtualClock = dynamic_cast<VirtualClock*>(services.clock.get());
    auto next = std::chrono::steady_clock::now();
    while (!pump || pump->Poll()) {
        if (player && !player->BeforeFrame()) break;
        if (!player && !pump) break;
        if (virtualClock) virtualClock->Advance(kFrameSeconds);
        RunFrame(scene, *display);
        if (pump) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kFrameSeconds));
            std::this_thread::sleep_until(next);
        }
    }
    const bool written = screen.tutorialEditorController->OnApplicationQuit();
    const bool replayFailed = player && !player->Error().empty();
    return written && !replayFailed ? 0 : 1;
}
