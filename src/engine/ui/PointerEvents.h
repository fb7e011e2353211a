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
// first that handles them; drags go to the first ancestor that handles drags.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};
