#include "platform/sdl/DesktopWebViews.h"

#include <SDL.h>
#include <gtk/gtk.h>

#include <cstring>

#include "engine/Log.h"
#include "platform/sdl/DesktopWebView.h"

std::shared_ptr<IWebView> DesktopWebViews::Attach() {
    return std::make_shared<DesktopWebView>(followed && GtkReady() ? followed : nullptr);
}

bool DesktopWebViews::GtkReady() {
    static const bool ready = [] {
        // The view is placed in the SDL window's coordinates: both must speak X11.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) {
            Log::Warning(std::string("Web view: none on the \"") + (driver ? driver : "no") + "\" video driver");
            return false;
        }
        gdk_set_allowed_backends("x11");
        // The app reads and writes numbers in the C locale: GTK must not switch it.
        gtk_disable_setlocale();
        if (!gtk_init_check(nullptr, nullptr)) {
            Log::Warning("Web view: GTK cannot start on this display");
            return false;
        }
        return true;
    }();
    return ready;
}
