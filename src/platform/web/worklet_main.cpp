// The music's module in the AudioWorklet (web/audio-worklet.js calls these).
#include <emscripten.h>

#include <memory>
#include <string>

#include "platform/web/WorkletMusic.h"

namespace {
// Null until tessary_audio_start; before that the calls below do nothing or return 0 or null.
std::unique_ptr<WorkletMusic> music;
}  // namespace

extern "C" {
// Calling it again replaces the engine, its loaded banks and volume included.
EMSCRIPTEN_KEEPALIVE void tessary_audio_start(int pSampleRate) { music = std::make_unique<WorkletMusic>(pSampleRate); }

EMSCRIPTEN_KEEPALIVE int tessary_audio_bank(const char* pName, const char* pText) {
    return music && music->TakeBank(pName, pText) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int tessary_audio_select_bank(const char* pName) { return music && music->SelectBank(pName) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void tessary_audio_event(const char* pEventName) {
    if (music) music->PostEvent(pEventName);
}

EMSCRIPTEN_KEEPALIVE void tessary_audio_volume(float pVolume) {
    if (music) music->SetVolume(pVolume);
}

// The samples stay owned by music, so they must be used before the next render or start.
EMSCRIPTEN_KEEPALIVE const float* tessary_audio_render(int pFrames) { return music ? music->Render(pFrames) : nullptr; }
}
