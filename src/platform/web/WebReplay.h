#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "app/ReplayCommand.h"

class ReplayRun;
class Scene;
class SdlDisplay;
class WebClock;

// Replay scripts in the page (README): the page hands a script over at load
// or later, and it plays on the app's frame loop once the main scene runs,
// with the clock stepping a frame's time per frame. Its screenshots and dumps
// land in `folder`; the page hears when it starts and how it ended, and
// resizes the canvas when the script asks.
class WebReplay {
public:
    static constexpr const char* folder = "/replay";

    WebReplay();
    ~WebReplay();

    // A script's text; false, with the page told why, when it cannot be read
    // or another one is playing.
    bool Take(std::string_view pText);
    // Before the first scene is built: a script the page kept for the start
    // seeds the random numbers and steps the clock from the first frame.
    void BeforeScene(WebClock& pClock);
    // Whether a script waits for the home screen (the app then opens on it).
    bool Waiting() const { return waiting; }
    // Before each frame: the script's input for it.
    void BeforeFrame();
    // After each frame, with the scene that runs now.
    void AfterFrame(Scene& pScene, SdlDisplay& pDisplay);

private:
    void Begin(Scene& pScene, SdlDisplay& pDisplay);
    void End();

    WebClock* clock = nullptr;
    std::vector<ReplayCommand> lstWaiting;
    bool waiting = false;
    bool seeded = false;
    std::unique_ptr<ReplayRun> run;
    std::filesystem::path previousFolder;
};
