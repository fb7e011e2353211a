/*
 * Reads the device facts from the page once, at construction, so later changes in the browser's
 * language are not seen; the version calls ask the page each time.
 */
#include "platform/web/WebDevice.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/sdl/DesktopDevice.h"
#include "platform/web/WebCalls.h"

WebDevice::WebDevice() {
    char* locale = tessary_language();
    language = DesktopDevice::LanguageOfLocale(locale);
    localeDisplayName = DesktopDevice::DisplayNameOfLocale(locale);
    std::free(locale);
    handheld = emscripten_run_script_int("(navigator.maxTouchPoints || 0) > 0 ? 1 : 0") != 0;
}

bool WebDevice::NewVersionReady() const { return tessary_new_version_ready() != 0; }

void WebDevice::StartNewVersion() { tessary_start_new_version(); }

float WebDevice::CssPixelsPerInch() {
    // A touch screen 390 by 844 has a shorter side under 600 and gives 160; one 820 by 1180 gives
    // 132.
    return static_cast<float>(emscripten_run_script_int(
        "!(window.matchMedia && matchMedia('(pointer: coarse)').matches) ? 96 : Math.min(screen.width, screen.height) < 600 ? 160 : 132"));
}
