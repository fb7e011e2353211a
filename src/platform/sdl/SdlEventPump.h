#pragma once

#include <cstdint>
#include <map>

class SdlDisplay;
struct SDL_TouchFingerEvent;
struct Vector2;

// Turns SDL's events into the engine's input: fingers with small stable ids,
// the mouse (never touches posing as a mouse), the app's keys and typed text.
// Positions become screen pixels from the bottom-left corner. F11 switches
// full screen on and off, as desktop programs do.
class SdlEventPump {
public:
    explicit SdlEventPump(SdlDisplay& pDisplay) : display(pDisplay) {}

    // Handles the waiting events; false once the user closed the app.
    bool Poll();
    // How many events the last Poll handled.
    int LastEventCount() const { return lastEventCount; }

private:
    int FingerIndex(std::int64_t pFingerId, bool pCreate);
    Vector2 FingerPosition(const SDL_TouchFingerEvent& pFinger) const;

    SdlDisplay& display;
    std::map<std::int64_t, int> fingers;
    int lastEventCount = 0;
};
