/*
 * Derives the canvas size from the screen and the reference resolution, computed anew on each
 * call.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/Time.h"

float Canvas::ScaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || Screen::width <= 0 || Screen::height <= 0) return 1.0f;
    const float logWidth = std::log2(Screen::width / referenceResolution.x);
    const float logHeight = std::log2(Screen::height / referenceResolution.y);
    // With a 2048x1536 reference, a 1024x1536 screen has logs -1 and 0; match 0.5 gives 2^-0.5,
    // about 0.71.
    return std::pow(2.0f, logWidth + (logHeight - logWidth) * matchWidthOrHeight);
}

Rect Canvas::CanvasRect() const {
    const float scale = ScaleFactor();
    return {0, 0, Screen::width / scale, Screen::height / scale};
}

void Canvas::Awake() {
    // A canvas fills the screen whatever its rectangle says.
    GetObject().Rect();
}
