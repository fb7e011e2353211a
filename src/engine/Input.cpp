#include "engine/Input.h"

#include <algorithm>

std::vector<Touch> Input::touches;
std::vector<Input::Finger> Input::fingers;
Vector2 Input::mousePosition;
bool Input::mouseDown = false, Input::mouseHeld = false, Input::mouseUp = false;
bool Input::rawMousePressed = false, Input::rawMousePressEvent = false, Input::rawMouseReleaseEvent = false,
     Input::mouseReleasePending = false;
std::array<bool, Input::kKeyCount> Input::keysHeld{}, Input::keysDown{}, Input::keysUp{}, Input::rawKeys{},
    Input::rawKeyPressEvents{}, Input::rawKeyReleaseEvents{}, Input::keyReleasePending{};
std::string Input::inputString, Input::pendingText;

void Input::FeedFingerDown(int pFingerId, Vector2 pPosition) {
    auto found = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.fingerId == pFingerId && !f.lifted; });
    if (found != fingers.end()) return;
    fingers.push_back({pFingerId, pPosition, pPosition, true, false, false});
}

void Input::FeedFingerMove(int pFingerId, Vector2 pPosition) {
    for (Finger& finger : fingers) {
        if (finger.fingerId == pFingerId && !finger.lifted) finger.position = pPosition;
    }
}

void Input::FeedFingerUp(int pFingerId, Vector2 pPosition) {
    for (Finger& finger : fingers) {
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
    if (pPressed == rawKeys[i]) return;
    rawKeys[i] = pPressed;
    (pPressed ? rawKeyPressEvents[i] : rawKeyReleaseEvents[i]) = true;
}

void Input::FeedText(const std::string& pUtf8) { pendingText += pUtf8; }

void Input::NewFrame() {
    touches.clear();
    std::vector<Finger> kept;
    for (Finger& finger : fingers) {
        Touch touch;
        touch.fingerId = finger.fingerId;
        touch.position = finger.position;
        touch.deltaPosition = finger.position - finger.lastPosition;
        if (finger.began && !finger.reported) {
            touch.phase = TouchPhase::Began;
        } else if (finger.lifted) {
            touch.phase = TouchPhase::Ended;
        } else {
            touch.phase = touch.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        touches.push_back(touch);
        finger.reported = true;
        finger.began = false;
        finger.lastPosition = finger.position;
        // A finger that went down and up within one frame ends the frame after.
        if (touch.phase != TouchPhase::Ended) kept.push_back(finger);
    }
    fingers = std::move(kept);

    mouseDown = rawMousePressEvent;
    mouseUp = mouseReleasePending || (rawMouseReleaseEvent && !rawMousePressEvent);
    mouseReleasePending = rawMousePressEvent && rawMouseReleaseEvent && !rawMousePressed;
    mouseHeld = rawMousePressed || mouseDown;
    if (mouseUp && !rawMousePressed) mouseHeld = false;
    rawMousePressEvent = rawMouseReleaseEvent = false;

    for (int i = 0; i < kKeyCount; ++i) {
        keysDown[i] = rawKeyPressEvents[i];
        keysUp[i] = keyReleasePending[i] || (rawKeyReleaseEvents[i] && !rawKeyPressEvents[i]);
        keyReleasePending[i] = rawKeyPressEvents[i] && rawKeyReleaseEvents[i] && !rawKeys[i];
        keysHeld[i] = rawKeys[i] || keysDown[i];
        rawKeyPressEvents[i] = rawKeyReleaseEvents[i] = false;
    }
    inputString = std::move(pendingText);
    pendingText.clear();
}

void Input::Reset() {
    touches.clear();
    fingers.clear();
    mousePosition = {};
    mouseDown = mouseHeld = mouseUp = false;
    rawMousePressed = rawMousePressEvent = rawMouseReleaseEvent = mouseReleasePending = false;
    keysHeld = keysDown = keysUp = rawKeys = rawKeyPressEvents = rawKeyReleaseEvents = keyReleasePending = {};
    inputString.clear();
    pendingText.clear();
}
