/*
 * Works out how many screen pixels one canvas unit takes, and from that the canvas size in units.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

float Canvas::ScaleFactor() const {
    // Returning 1 here keeps zero sizes out of the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || Screen::width <= 0 || Screen::height <= 0) return 1.0f;
    const float logWidth = std::log2(Screen::width / referenceResolution.x);
    const float logHeight = std::log2(Screen::height / referenceResolution.y);
    // Ratios of 2 and 0.5 have logarithms 1 and -1; matched halfway they give 2^0 = 1.
    const float scale = std::pow(2.0f, logWidth + (logHeight - logWidth) * matchWidthOrHeight);
    if (fingerUnits <= 0 || Screen::dpi <= 0) return scale;
    const float fingerPixels = kFingerMillimetres / 25.4f * Screen::dpi;
    float grown = fingerPixels / fingerUnits;
    if (leastWidthUnits > 0) grown = std::min(grown, Screen::width / leastWidthUnits);
    return std::max(scale, grown);
}

Rect Canvas::CanvasRect() const {
    const float scale = ScaleFactor();
    return {0, 0, Screen::width / scale, Screen::height / scale};
}

void Canvas::Awake() {
    // A canvas fills the screen whatever its rectangle says.
    GetObject().Rect();
}
