#pragma once

#include "engine/Vector.h"

class Object;

// What a pointer did, handed to the UI handlers.
struct PointerEventData {
    int pointerId = 0;          // finger id; -1 for the mouse
    Vector2 position;           // screen pixels
    Vector2 pressPosition;
    Vector2 delta;              // since the last event
    Object* pressed = nullptr;  // the object that took the press
    bool dragging = false;
    bool used = false;
};

// UI components that react to the pointer implement the calls they need. Press
// and click go to the top widget under the pointer and its ancestors, the
// first that handles them. Drags go to the nearest object (the widget or an
// ancestor) with a drag handler, and there to every enabled drag handler on
// it in component order, so that a component beside a scroll view can watch
// or take over its drags.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    // On press, before any drag: a moving view stops under the finger.
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};
