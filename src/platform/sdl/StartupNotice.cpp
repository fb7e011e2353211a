/*
 * Answers the launcher once: Answer takes the startup id from the environment, checks that the
 * window is on X11, and sends RemoveMessage's text through SendToRoot on SDL's own display
 * connection. A later call finds no id and does nothing.
 */
#include "platform/sdl/StartupNotice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace {
// The protocol's messages go in pieces of 20 bytes, the first marked _NET_STARTUP_INFO_BEGIN.
void SendToRoot(Display* pDisplay, const std::string& pMessage) {
    const Window root = DefaultRootWindow(pDisplay);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // This window is never shown; its id marks the pieces as parts of one message, so it must stay
    // the same for all of them.
    const Window sender = XCreateWindow(pDisplay, root, -100, -100, 1, 1, 0, CopyFromParent, CopyFromParent, CopyFromParent,
                                        CWOverrideRedirect, &attributes);
    const Atom begin = XInternAtom(pDisplay, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(pDisplay, "_NET_STARTUP_INFO", False);
    // The closing zero byte is sent too and ends the message. 45 characters make 46 bytes, sent as
    // 20, 20 and 6, the last piece padded with zeros.
    const std::string bytes = pMessage + '\0';
    for (std::size_t offset = 0; offset < bytes.size(); offset += 20) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = pDisplay;
        event.xclient.window = sender;
        event.xclient.message_type = offset == 0 ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, bytes.data() + offset, std::min<std::size_t>(20, bytes.size() - offset));
        XSendEvent(pDisplay, root, False, PropertyChangeMask, &event);
    }
    XDestroyWindow(pDisplay, sender);
    // Xlib buffers requests, so without this the message could wait for later traffic.
    XFlush(pDisplay);
}
}  // namespace

std::string StartupNotice::RemoveMessage(const std::string& pStartupId) {
    std::string quoted;
    for (char c : pStartupId) {
        // The id a"b is sent as a\"b, so its quote doesn't end the value early.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "remove: ID=\"" + quoted + "\"";
}

void StartupNotice::Answer(SDL_Window* pWindow) {
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    if (!pWindow || !id || !*id) return;
    // Copied first, because unsetenv may invalidate the pointer from getenv.
    const std::string startupId = id;
    // Programs started from this one are not part of that launch.
    unsetenv("DESKTOP_STARTUP_ID");
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    SendToRoot(info.info.x11.display, RemoveMessage(startupId));
    Log::Info("Display: told the desktop that the start is done");
}
