#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/web/WebApp.h"
#include "platform/web/WebCalls.h"
#include "platform/web/WebHttp.h"
#include "platform/web/WebPlatform.h"

namespace {
WebApp* app = nullptr;

void Frame(void*) { app->Frame(); }

void DataReady() { app->DataReady(); }
}  // namespace

extern "C" {
// The AudioWorklet's next block, rendered on the main thread.
EMSCRIPTEN_KEEPALIVE const float* tessary_render_audio(int pFrames) { return app->RenderAudio(pFrames); }

// "x,y" of a named object in page pixels, or "" when it is not on the screen.
EMSCRIPTEN_KEEPALIVE const char* tessary_locate(const char* pName) {
    static char answer[64];
    float x = 0, y = 0;
    answer[0] = '\0';
    if (app->Locate(pName, x, y)) std::snprintf(answer, sizeof answer, "%.1f,%.1f", x, y);
    return answer;
}

// The scene's object tree as text (SceneDump's form), for the browser tests.
EMSCRIPTEN_KEEPALIVE const char* tessary_scene() {
    static std::string text;
    text = app->SceneText();
    return text.c_str();
}

// A replay script's text (README); 0 when it cannot be read (the page is told why).
EMSCRIPTEN_KEEPALIVE int tessary_replay(const char* pText) { return app->Replay(pText) ? 1 : 0; }

// The tab is going away: the input it still holds (a tap on back just
// before) is handled now, so that the save it makes reaches the journal.
EMSCRIPTEN_KEEPALIVE void tessary_page_hidden() { app->FinishPendingInput(); }

// Input reached the page (web/page.js listens): frames every vsync again.
EMSCRIPTEN_KEEPALIVE void tessary_wake() {
    if (app) app->Wake();
}

// A finger or button went down or up (web/page.js listens).
EMSCRIPTEN_KEEPALIVE void tessary_pointer_now() {
    if (app) app->PointerNow();
}

EMSCRIPTEN_KEEPALIVE long tessary_drawn_frames() { return app ? app->DrawnFrames() : 0; }

// Whether the browser transport lets a request to pUrl go out, for the browser tests.
EMSCRIPTEN_KEEPALIVE int tessary_url_allowed(const char* pUrl) { return WebHttp::IsAllowed(pUrl) ? 1 : 0; }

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
