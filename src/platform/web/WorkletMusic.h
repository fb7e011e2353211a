#pragma once

#include <string>
#include <vector>

#include "services/music/FluidMusicEngine.h"

// The app's music in the AudioWorklet: the sound banks the page hands over,
// its events, and one render quantum after another, scaled by the app's
// volume and limited as the desktop's output does. The clips come from the
// page's own mix, already scaled and limited.
class WorkletMusic {
public:
    static constexpr const char* bankFolder = "/banks";

    explicit WorkletMusic(int pSampleRate);

    // pText: the bank file's text, stored under pName once; false when it does not read.
    bool TakeBank(const std::string& pName, const std::string& pText);
    bool SelectBank(const std::string& pName) { return engine.LoadBank(pName); }
    void PostEvent(const std::string& pEventName) { engine.PostEvent(pEventName); }
    void SetVolume(float pVolume) { engine.SetVolume(pVolume); }
    // The next pFrames stereo frames, interleaved.
    const float* Render(int pFrames);

private:
    FluidMusicEngine engine;
    std::vector<float> lstOut;
};
