#include <SDL.h>
#include <emscripten.h>

#include "platform/web/WebApp.h"
#include "platform/web/WebCalls.h"
#include "platform/web/WebPlatform.h"

namespace {
WebApp* app = nullptr;

void Frame(void*) { app->Frame(); }

void DataReady() { app->DataReady(); }
}  // namespace

extern "C" {
// The AudioWorklet's next block, rendered on the main thread.
EMSCRIPTEN_KEEPALIVE const float* tessary_render_audio(int pFrames) { return app->RenderAudio(pFrames); }

// The browser's back button: the app's back key, pressed and let go.
EMSCRIPTEN_KEEPALIVE void tessary_back() {
    for (const Uint32 kind : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = kind;
        event.key.keysym.sym = SDLK_AC_BACK;
        SDL_PushEvent(&event);
    }
}
}

int main() {
    app = new WebApp();
    tessary_mount_data(WebPlatform::dataFolder, &DataReady);
    emscripten_set_main_loop_arg(&Frame, nullptr, 0, false);
    return 0;
}
