#pragma once

#include <string>

struct SDL_Window;

// Tells the desktop that the program it launched is up, so that its busy
// cursor or "starting" entry goes (the menu entry asks for this with
// StartupNotify). On X11 the launcher's DESKTOP_STARTUP_ID is answered with a
// "remove" message on the root window; elsewhere nothing is to be done.
class StartupNotice {
public:
    static void Answer(SDL_Window* pWindow);
    // The message an X11 launcher waits for, with the id quoted as the protocol asks.
    static std::string RemoveMessage(const std::string& pStartupId);
};
