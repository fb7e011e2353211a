/*
 * Drains SDL's event queue once per Poll and feeds fingers, mouse, keys and text to Input, with
 * positions converted to screen points by the display. SDL's finger ids are mapped to small
 * indices that last from press to lift. Full-screen switching and display changes are handled here
 * directly, through the display.
 */
#include "platform/sdl/SdlEventPump.h"

#include <SDL.h>

#include <optional>

#include "engine/Input.h"
#include "engine/Time.h"
#include "platform/sdl/SdlDisplay.h"

namespace {
// Keys without an entry give no value, and Poll then feeds nothing for them. Android's back button
// counts as Escape.
std::optional<KeyCode> KeyOf(SDL_Keycode pKey) {
    switch (pKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_LGUI: return KeyCode::LeftCommand;
    case SDLK_F12: return KeyCode::F12;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    default: return std::nullopt;
    }
}

}  // namespace

// Finger positions are fractions of the window.
Vector2 SdlEventPump::FingerPosition(const SDL_TouchFingerEvent& pFinger) const {
    int width = 0, height = 0;
    display.WindowSize(width, height);
    return display.ToScreenPoint(pFinger.x * static_cast<float>(width), pFinger.y * static_cast<float>(height));
}

// Gives the index of a known finger. An unknown one gets a new index if pCreate is set, and -1
// otherwise.
int SdlEventPump::FingerIndex(std::int64_t pFingerId, bool pCreate) {
    const auto found = fingers.find(pFingerId);
    if (found != fingers.end() || !pCreate) return found == fingers.end() ? -1 : found->second;
    // The lowest id no finger holds, as touch screens number them.
    auto isHeld = [&](int pIndex) {
        for (const auto& [id, held] : fingers) {
            if (held == pIndex) return true;
        }
        return false;
    };
    // With fingers 0 and 1 down and 0 lifted, the next finger gets 0 while the other keeps 1.
    int index = 0;
    while (isHeld(index)) ++index;
    fingers[pFingerId] = index;
    return index;
}

// Returns false once a quit event was in the queue, yet still handles the events behind it.
// lastEventCount includes events that are ignored.
bool SdlEventPump::Poll() {
    auto mousePosition = [&](int pX, int pY) { return display.ToScreenPoint(static_cast<float>(pX), static_cast<float>(pY)); };
    SDL_Event event;
    bool running = true;
    lastEventCount = 0;
    while (SDL_PollEvent(&event)) {
        ++lastEventCount;
        switch (event.type) {
        case SDL_QUIT: running = false; break;
        case SDL_FINGERDOWN: Input::FeedFingerDown(FingerIndex(event.tfinger.fingerId, true), FingerPosition(event.tfinger)); break;
        case SDL_FINGERMOTION:
            // Passing false keeps a move from registering a finger whose press was not seen; such
            // a move is dropped.
            if (int index = FingerIndex(event.tfinger.fingerId, false); index >= 0) Input::FeedFingerMove(index, FingerPosition(event.tfinger));
            break;
        case SDL_FINGERUP:
            if (int index = FingerIndex(event.tfinger.fingerId, false); index >= 0) Input::FeedFingerUp(index, FingerPosition(event.tfinger));
            // Erased only after the lift is fed, since the lookup above needs the entry; from here
            // the index is free for another finger.
            fingers.erase(event.tfinger.fingerId);
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes from touches are skipped, as the finger events already
            // cover them.
            if (event.motion.which != SDL_TOUCH_MOUSEID) Input::FeedMouseMove(mousePosition(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            // The position goes first, so the press or release happens where the click was and not
            // at the last reported move.
            Input::FeedMouseMove(mousePosition(event.button.x, event.button.y));
            Input::FeedMouseButton(event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key is fed once, and holding F11 does not keep flipping full screen.
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_F11 && event.type == SDL_KEYDOWN) display.SetFullscreen(!display.IsFullscreen());
            if (auto key = KeyOf(event.key.keysym.sym)) Input::FeedKey(*key, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT: Input::FeedText(event.text.text); break;
        case SDL_WINDOWEVENT:
            // Moved to another display (or the display changed): all of the window stays in view.
            if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) display.KeepInsideUsableArea();
            break;
        // A change to any display may alter the usable area, so the window is checked whichever
        // display it was.
        case SDL_DISPLAYEVENT: display.KeepInsideUsableArea(); break;
        default: break;
        }
    }
    return running;
}
