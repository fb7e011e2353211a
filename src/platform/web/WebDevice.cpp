/*
 * Asks the browser for its locale once, derives language and display name from it, and takes any
 * touch point as handheld.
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
