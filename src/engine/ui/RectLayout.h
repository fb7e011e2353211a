#pragma once

#include <optional>

#include "engine/Object.h"

class Canvas;

// Where UI rectangles land. A UI object's rectangle is placed in its
// parent's (the canvas for the top ones) by its anchors, pivot, sizeDelta and
// localPosition (the anchored position); its scale grows it about the pivot.
class RectLayout {
public:
    // The canvas above a UI object, or none.
    static Canvas* CanvasOf(const Object& pObject);
    // The rectangle in canvas units, without the object's own scale.
    static Rect LocalRect(const Object& pObject);
    // The rectangle in screen pixels, scales included.
    static Rect ScreenRect(const Object& pObject);
    // Size in canvas units (what layout code reads as the rectangle's size).
    static Vector2 Size(const Object& pObject);
    // The rectangle in canvas units, every scale included.
    static Rect CanvasRect(const Object& pObject);
    // Product of the scales of the UI ancestors below the canvas: one local
    // unit of the object (its localPosition, its sizeDelta) is this many canvas units.
    static Vector2 ScaleAbove(const Object& pObject);
    // The rectangle's size in the object's own local units (what its children's
    // anchors span).
    static Vector2 OwnSize(const Object& pObject);
    // A UI object's world position: its pivot in screen pixels; none for
    // objects that are not on a canvas.
    static std::optional<Vector2> ScreenPivot(const Object& pObject);
    // Moves a UI object so that its pivot lands on a screen point.
    static void SetScreenPivot(Object& pObject, Vector2 pScreen);
};
