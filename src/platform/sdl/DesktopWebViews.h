#pragma once

#include <memory>

#include "engine/platform/IWebView.h"

struct SDL_Window;

// Makes the desktop web views, shown over the followed window. With no window
// to follow, or when GTK cannot start on this display, views only report
// failed loads.
class DesktopWebViews : public IWebViews {
public:
    std::shared_ptr<IWebView> Attach() override;
    void Follow(SDL_Window* pWindow) { followed = pWindow; }

    // Starts GTK on the first call, over X11 like SDL; false when it cannot.
    // The print dialog shares it.
    static bool GtkReady();

private:

    SDL_Window* followed = nullptr;
};
