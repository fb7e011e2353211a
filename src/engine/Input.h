#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Vector.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, from the bottom-left corner
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { Escape, Space, LeftControl, LeftCommand, F12, Return, Backspace, Tab, Count };

// Per-frame input as the components read it. Backends and replays feed raw
// events at any time; NewFrame() turns them into this frame's snapshot. A press
// and release within one frame are both seen: the release shows the frame after.
class Input {
public:
    // Snapshot of the current frame.
    static const std::vector<Touch>& Touches() { return lstTouches; }
    static int TouchCount() { return static_cast<int>(lstTouches.size()); }
    static Vector2 MousePosition() { return mousePosition; }
    static bool GetMouseButtonDown() { return mouseDown; }
    static bool GetMouseButton() { return mouseHeld; }
    static bool GetMouseButtonUp() { return mouseUp; }
    static bool GetKey(KeyCode pKey) { return tabKeysHeld[Index(pKey)]; }
    static bool GetKeyDown(KeyCode pKey) { return tabKeysDown[Index(pKey)]; }
    static bool GetKeyUp(KeyCode pKey) { return tabKeysUp[Index(pKey)]; }
    // UTF-8 text typed this frame.
    static const std::string& InputString() { return inputString; }

    // Raw events, from the backends.
    static void FeedFingerDown(int pFingerId, Vector2 pPosition);
    static void FeedFingerMove(int pFingerId, Vector2 pPosition);
    static void FeedFingerUp(int pFingerId, Vector2 pPosition);
    static void FeedMouseMove(Vector2 pPosition);
    static void FeedMouseButton(bool pPressed);
    static void FeedKey(KeyCode pKey, bool pPressed);
    static void FeedText(const std::string& pUtf8);

    static void NewFrame();
    static void Reset();

private:
    static constexpr int Index(KeyCode pKey) { return static_cast<int>(pKey); }
    static constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

    struct Finger {
        int fingerId;
        Vector2 position;
        Vector2 lastPosition;
        bool began = false;   // went down since the last snapshot
        bool lifted = false;  // went up since the last snapshot
        bool reported = false;
    };

    static std::vector<Touch> lstTouches;
    static std::vector<Finger> lstFingers;
    static Vector2 mousePosition;
    static bool mouseDown, mouseHeld, mouseUp;
    static bool rawMousePressed, rawMousePressEvent, rawMouseReleaseEvent, mouseReleasePending;
    static std::array<bool, kKeyCount> tabKeysHeld, tabKeysDown, tabKeysUp, tabRawKeys, tabRawKeyPressEvents,
        tabRawKeyReleaseEvents, tabKeyReleasePending;
    static std::string inputString, pendingText;
};
