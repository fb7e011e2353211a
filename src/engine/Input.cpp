/*
 * Gathers raw events and turns them into a state that holds for one frame. The Feed functions
 * record fingers, buttons, keys and text; NewFrame publishes them and clears the events for the
 * next round. A press and release that both arrive between two NewFrame calls are spread over two
 * frames, so that readers see the down and then the up. The mouse position is the exception: it
 * changes as soon as it is fed. All state is static, so there is one input for the whole program.
 */
#include "engine/Input.h"

#include <algorithm>

std::vector<Touch> Input::lstTouches;
std::vector<Input::Finger> Input::lstFingers;
Vector2 Input::mousePosition;
bool Input::mouseDown = false, Input::mouseHeld = false, Input::mouseUp = false;
bool Input::rawMousePressed = false, Input::rawMousePressEvent = false, Input::rawMouseReleaseEvent = false,
     Input::mouseReleasePending = false;
std::array<bool, Input::kKeyCount> Input::tabKeysHeld{}, Input::tabKeysDown{}, Input::tabKeysUp{}, Input::tabRawKeys{},
    Input::tabRawKeyPressEvents{}, Input::tabRawKeyReleaseEvents{}, Input::tabKeyReleasePending{};
std::string Input::inputString, Input::pendingText;

void Input::FeedFingerDown(int pFingerId, Vector2 pPosition) {
    auto found = std::find_if(lstFingers.begin(), lstFingers.end(),
                              [&](const Finger& f) { return f.fingerId == pFingerId && !f.lifted; });
    // A second down of a finger still on the screen is ignored. One that has lifted but still
    // awaits its Ended report does not count, so the same id can have two entries for a while.
    if (found != lstFingers.end()) return;
    lstFingers.push_back({pFingerId, pPosition, pPosition, true, false, false});
}

void Input::FeedFingerMove(int pFingerId, Vector2 pPosition) {
    for (Finger& finger : lstFingers) {
        // Moves within one frame merge: only the last position counts, and the delta spans them
        // all.
        if (finger.fingerId == pFingerId && !finger.lifted) finger.position = pPosition;
    }
}

void Input::FeedFingerUp(int pFingerId, Vector2 pPosition) {
    for (Finger& finger : lstFingers) {
        if (finger.fingerId == pFingerId && !finger.lifted) {
            finger.position = pPosition;
            finger.lifted = true;
        }
    }
}

void Input::FeedMouseMove(Vector2 pPosition) { mousePosition = pPosition; }

void Input::FeedMouseButton(bool pPressed) {
    if (pPressed == rawMousePressed) return;
    rawMousePressed = pPressed;
    (pPressed ? rawMousePressEvent : rawMouseReleaseEvent) = true;
}

void Input::FeedKey(KeyCode pKey, bool pPressed) {
    const int i = Index(pKey);
    // A repeated press of a held key is no new press, so key repeat does not trigger tabKeysDown
    // again.
    if (pPressed == tabRawKeys[i]) return;
    tabRawKeys[i] = pPressed;
    (pPressed ? tabRawKeyPressEvents[i] : tabRawKeyReleaseEvents[i]) = true;
}

void Input::FeedText(const std::string& pUtf8) { pendingText += pUtf8; }

void Input::NewFrame() {
    lstTouches.clear();
    // Fingers that stay are moved to the front of the same list; kept never passes the finger
    // being read, so no unread entry is overwritten.
    std::size_t kept = 0;
    for (Finger& finger : lstFingers) {
        Touch touch;
        touch.fingerId = finger.fingerId;
        touch.position = finger.position;
        // Measured from the position last reported, or from the landing point in the first frame,
        // so a Began touch can already carry a movement.
        touch.deltaPosition = finger.position - finger.lastPosition;
        if (finger.began && !finger.reported) {
            touch.phase = TouchPhase::Began;
        } else if (finger.lifted) {
            touch.phase = TouchPhase::Ended;
        } else {
            touch.phase = touch.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        lstTouches.push_back(touch);
        finger.reported = true;
        finger.began = false;
        finger.lastPosition = finger.position;
        // A finger that went down and up within one frame ends the frame after.
        if (touch.phase != TouchPhase::Ended) lstFingers[kept++] = finger;
    }
    lstFingers.resize(kept);

    mouseDown = rawMousePressEvent;
    // Reads the pending release before the next line replaces it. A click within one frame gives
    // down and held but no up, and sets the pending flag; the next frame, without new events,
    // gives up alone.
    mouseUp = mouseReleasePending || (rawMouseReleaseEvent && !rawMousePressEvent);
    mouseReleasePending = rawMousePressEvent && rawMouseReleaseEvent && !rawMousePressed;
    mouseHeld = rawMousePressed || mouseDown;
    // Matters when a delayed release meets another complete click: down and up are then both true,
    // but the button does not count as held.
    if (mouseUp && !rawMousePressed) mouseHeld = false;
    rawMousePressEvent = rawMouseReleaseEvent = false;

    for (int i = 0; i < kKeyCount; ++i) {
        tabKeysDown[i] = tabRawKeyPressEvents[i];
        // The same delay as for the mouse button, kept separately for each key.
        tabKeysUp[i] = tabKeyReleasePending[i] || (tabRawKeyReleaseEvents[i] && !tabRawKeyPressEvents[i]);
        tabKeyReleasePending[i] = tabRawKeyPressEvents[i] && tabRawKeyReleaseEvents[i] && !tabRawKeys[i];
        tabKeysHeld[i] = tabRawKeys[i] || tabKeysDown[i];
        tabRawKeyPressEvents[i] = tabRawKeyReleaseEvents[i] = false;
    }
    inputString = std::move(pendingText);
    // A moved-from string has no guaranteed content, so it is emptied explicitly; otherwise old
    // text could return in the next frame.
    pendingText.clear();
}

// Forgets fingers, buttons and keys without reporting an Ended or an up. A release fed later for
// one of them finds nothing pressed and is ignored.
void Input::Reset() {
    lstTouches.clear();
    lstFingers.clear();
    mousePosition = {};
    mouseDown = mouseHeld = mouseUp = false;
    rawMousePressed = rawMousePressEvent = rawMouseReleaseEvent = mouseReleasePending = false;
    tabKeysHeld = tabKeysDown = tabKeysUp = tabRawKeys = {};
    tabRawKeyPressEvents = tabRawKeyReleaseEvents = tabKeyReleasePending = {};
    inputString.clear();
    pendingText.clear();
}
