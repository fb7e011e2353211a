#include "platform/web/WebApp.h"

#include <emscripten.h>

#include <algorithm>

#include "app/MainScene.h"
#include "app/SceneDump.h"
#include "app/StartScene.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEventPump.h"
#include "platform/web/WebDevice.h"
#include "platform/web/WebPlatform.h"

WebApp::WebApp() = default;

WebApp::~WebApp() = default;

void WebApp::Start() {
    platform = std::make_unique<WebPlatform>();
    const int width = emscripten_run_script_int("window.innerWidth");
    const int height = emscripten_run_script_int("window.innerHeight");
    display = SdlDisplay::OpenWindow("Tessary", width, height, false);
    if (!display) {
        Log::Error("Web: no display; the app cannot start");
        emscripten_cancel_main_loop();
        return;
    }
    Screen::dpi = display->PixelRatio().y * WebDevice::CssPixelsPerInch();
    Input::Reset();
    replays.BeforeScene(platform->Clock());
    // The desktop's start: the intro, the loading screen, then the main scene;
    // a script given at load starts on home, as replays do there.
    SceneManager::Register("main", &BuildMainScene);
    const bool intro = !replays.Waiting();
    scene = std::make_unique<Scene>(intro ? "start" : "main", platform->Services().clock.get());
    (intro ? BuildStartScene : BuildMainScene)(*scene);
    pump = std::make_unique<SdlEventPump>(*display);
    EM_ASM(if (window.tessaryPage) window.tessaryPage.started(););
}

void WebApp::Frame() {
    if (!dataReady) return;
    if (!scene) Start();
    if (!scene) return;
    pump->Poll();
    replays.BeforeFrame();
    display->UpdateScreenSize();
    scene->RunFrame();
    display->Render(*scene);
    display->Present();
    ++drawnFrames;
    SceneManager::ReplaceWhenAsked(scene, platform->Services().clock.get());
    replays.AfterFrame(*scene, *display);
    Pace(Moving());
}

bool WebApp::Replaying() { return EM_ASM_INT({ return window.tessaryPage && tessaryPage.replayState.running ? 1 : 0; }) != 0; }

bool WebApp::Moving() const {
    const bool typing = dynamic_cast<InputField*>(EventSystem::Selected()) != nullptr;
    const bool replaying = Replaying();
    // The start (intro, loading) runs on its own timers: full speed until home.
    const bool starting = scene->Name() == "start";
    return pump->LastEventCount() > 0 || scene->Tweens().AnyRunning() || platform->VideoPlaying() || typing || replaying || starting;
}

void WebApp::Pace(bool pMoving) {
    const double now = emscripten_get_now() / 1000.0;
    if (pMoving) movedAt = now;
    const bool idle = now - movedAt > kIdleSeconds;
    if (idle == slow) return;
    slow = idle;
    if (slow) {
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kIdleTickMilliseconds);
    } else {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
}

void WebApp::Wake() {
    movedAt = emscripten_get_now() / 1000.0;
    if (!slow) return;
    slow = false;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    // The slow tick's timer may still be a quarter second away: the input is
    // handled in a frame of its own as soon as the page has queued it.
    emscripten_async_call([](void* pApp) { static_cast<WebApp*>(pApp)->Frame(); }, this, 0);
}

void WebApp::PointerNow() {
    Wake();
    // A replay's frames are its own.
    if (!scene || inInputFrame || Replaying()) return;
    inInputFrame = true;
    InputFrame();
    inInputFrame = false;
}

void WebApp::InputFrame() {
    Frame();
    // A finger or button that went down and up before this frame is let go in
    // the next (Input): a tap paints on its release, so that frame runs now too.
    const auto& touches = Input::Touches();
    const bool began = std::any_of(touches.begin(), touches.end(), [](const Touch& pTouch) { return pTouch.phase == TouchPhase::Began; });
    if (began || Input::GetMouseButtonDown()) Frame();
}

void WebApp::FinishPendingInput() {
    if (!scene) return;
    for (int frame = 0; frame < kPendingInputFrames; ++frame) Frame();
}

bool WebApp::Locate(const char* pName, float& pX, float& pY) {
    if (!scene) return false;
    const Object* found = scene->Find(pName);
    float x = 0, y = 0;
    if (!found || !SceneDump::CentreOf(*scene, *found, x, y)) return false;
    const Vector2 window = display->ToWindowPoint({x, y});
    pX = window.x;
    pY = window.y;
    return true;
}

std::string WebApp::SceneText() { return scene ? SceneDump::Write(*scene) : std::string(); }

// Two floats per frame, so 128 frames fill 256. The pointer refers to lstAudio and may become
// invalid at the next call, which can resize it.
const float* WebApp::RenderAudio(int pFrames) {
    lstAudio.resize(2 * static_cast<std::size_t>(pFrames));
    if (platform) {
        platform->Output().Mix(lstAudio.data(), pFrames);
    } else {
        std::fill(lstAudio.begin(), lstAudio.end(), 0.0f);
    }
    return lstAudio.data();
}
