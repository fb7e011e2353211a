/*
 * Plays one script at a time on the app's frames. Take parses and stores it, AfterFrame begins it
 * once the start scene runs, BeforeFrame feeds it until it is done, and End restores the clock and
 * the working folder and reports to the page. BeforeScene has to come first, since it supplies the
 * clock the others use.
 */
#include "platform/web/WebReplay.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "app/ReplayRun.h"
#include "app/ReplayScript.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ScreenArea.h"
#include "engine/Time.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/web/WebCalls.h"
#include "platform/web/WebClock.h"

namespace {
// Scripts start on the home screen, as they do headless.
constexpr const char* kStartScene = "main";
}  // namespace

WebReplay::WebReplay() = default;

WebReplay::~WebReplay() = default;

bool WebReplay::Take(std::string_view pText) {
    if (run) {
        tessary_replay_ended("another replay is playing");
        return false;
    }
    ReplayScript script = ReplayScript::Parse(pText);
    if (!script.IsValid()) {
        Log::Error("Replay: " + script.error);
        tessary_replay_ended(script.error.c_str());
        return false;
    }
    // A script still waiting is replaced by the newer one.
    lstWaiting = std::move(script.lstCommands);
    waiting = true;
    return true;
}

void WebReplay::BeforeScene(WebClock& pClock) {
    clock = &pClock;
    if (char* kept = tessary_replay_waiting()) {
        Take(kept);
        std::free(kept);
    }
    // Also reached when the kept script could not be read; the clock then stays on real time.
    if (!waiting) return;
    ReplayRun::SeedRandom();
    seeded = true;
    clock->StepFrames(true);
}

void WebReplay::BeforeFrame() {
    // After End neither condition below holds, so the clock gets no extra step.
    if (run && !run->BeforeFrame()) End();
    if (run || waiting) clock->Advance(ReplayRun::kFrameSeconds);
}

void WebReplay::AfterFrame(Scene& pScene, SdlDisplay& pDisplay) {
    if (run) run->FollowScene(pScene);
    if (waiting && pScene.Name() == kStartScene) Begin(pScene, pDisplay);
}

void WebReplay::Begin(Scene& pScene, SdlDisplay& pDisplay) {
    waiting = false;
    // A script handed over later repeats from where it starts.
    if (!seeded) ReplayRun::SeedRandom();
    // The seed from BeforeScene counts for one script only; the next one seeds anew.
    seeded = false;
    // Each script finds only its own files there.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    // Remembered for End, because the script's relative paths are resolved in the replay folder
    // while it plays.
    previousFolder = std::filesystem::current_path(error);
    std::filesystem::current_path(folder, error);
    run = std::make_unique<ReplayRun>(std::move(lstWaiting), pScene, pDisplay);
    run->SetResizer([&pDisplay](int pWidth, int pHeight) {
        if (!tessary_replay_resize(pWidth, pHeight)) return false;
        const Vector2 ratio = pDisplay.PixelRatio();
        // The script asks in canvas pixels and the display takes window units: 1600 by 1200 at a
        // ratio of 2 becomes 800 by 600. Adding a half rounds to the nearest whole number.
        pDisplay.Resize(static_cast<int>(pWidth / ratio.x + 0.5f), static_cast<int>(pHeight / ratio.y + 0.5f));
        // A portrait canvas shows the screens in a band: the band is what was asked for then.
        const ScreenArea area = ScreenArea::Of(pWidth, pHeight);
        if (Screen::width == area.width && Screen::height == area.height) return true;
        Log::Error("Replay: the canvas is " + std::to_string(Screen::width) + "x" + std::to_string(Screen::height) + ", not " +
                   std::to_string(pWidth) + "x" + std::to_string(pHeight));
        return false;
    });
    // Needed for a script handed over later; one kept for the start has been stepping since
    // BeforeScene.
    clock->StepFrames(true);
    tessary_replay_started();
}

void WebReplay::End() {
    // Copied before the run that holds it is destroyed.
    const std::string error = run->Error();
    run.reset();
    clock->StepFrames(false);
    std::error_code ignored;
    std::filesystem::current_path(previousFolder, ignored);
    tessary_replay_ended(error.c_str());
}
