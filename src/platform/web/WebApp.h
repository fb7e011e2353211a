#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebReplay.h"

class Scene;
class SdlDisplay;
class SdlEventPump;
class WebPlatform;

// The app in the page: waits for the stored data, then opens on the start
// scene, as the desktop does, and runs one frame per browser frame. It lives
// on the heap for the whole page: the browser's main loop outlives main().
class WebApp {
public:
    WebApp();
    ~WebApp();

    // One browser frame.
    void Frame();
    // The frames that handle the input already given (a press and its release
    // take two), run at once: the page is being hidden or closed.
    void FinishPendingInput();
    // The next pFrames of sound, interleaved stereo, for the AudioWorklet.
    const float* RenderAudio(int pFrames);
    void DataReady() { dataReady = true; }
    // Where the active object pName is, in the page's pixels from the top
    // left; false when it is not on the screen. For the browser tests.
    bool Locate(const char* pName, float& pX, float& pY);
    // The scene's object tree with the labels' texts (SceneDump), for the
    // browser tests; empty before the scene is there.
    std::string SceneText();
    // A replay script from the page (README).
    bool Replay(const char* pText) { return replays.Take(pText); }
    // Input came (or the page was shown): back to a frame every vsync.
    void Wake();
    // A finger or button went down or up and the page has queued it: it is
    // handled now, in a frame of its own, not at the next vsync, so that the
    // note of a painted triangle is asked for at once.
    void PointerNow();
    // Frames drawn since the start, for the browser tests.
    long DrawnFrames() const { return drawnFrames; }

private:
    static constexpr int kPendingInputFrames = 3;
    // A screen with no input, tween, video or typing for this long is idle:
    // it ticks (and draws) four times a second and requests no animation
    // frames, so the GPU rests and the browser can look for a new build.
    static constexpr double kIdleSeconds = 1.5;
    static constexpr int kIdleTickMilliseconds = 250;

    void Start();
    void InputFrame();
    static bool Replaying();
    bool Moving() const;
    void Pace(bool pMoving);

    bool dataReady = false;
    std::unique_ptr<WebPlatform> platform;
    std::unique_ptr<SdlDisplay> display;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SdlEventPump> pump;
    std::vector<float> lstAudio;
    WebReplay replays;
    bool slow = false;
    bool inInputFrame = false;
    double movedAt = 0;
    long drawnFrames = 0;
};
