#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vector.h"

// The root of a screen-space UI. Widgets below it are laid out in canvas units
// on a reference resolution; the scale factor maps them to screen pixels,
// blending between matching the width (0) and the height (1) as the
// logarithmic average of the two ratios. Canvases with a higher sorting order
// draw above lower ones and above the world.
class Canvas : public Component {
public:
    static constexpr float kFingerMillimetres = 9.0f;
    Vector2 referenceResolution{2048.0f, 1536.0f};
    float matchWidthOrHeight = 1.0f;
    int sortingOrder = 0;
    // Canvas units that must measure at least 9 mm at the display's density
    // (Screen::dpi): on a small dense screen (a landscape phone) the scale
    // grows past the reference's so that they do, and the canvas gets fewer
    // units. 0: the reference alone decides.
    float fingerUnits = 0.0f;
    // The growth stops where the canvas would get narrower than this many
    // units: a page laid out that wide stays whole on a very small screen,
    // its buttons then a little under 9 mm. 0: no such floor.
    float leastWidthUnits = 0.0f;

    float ScaleFactor() const;
    // The canvas itself in canvas units: (0, 0) to the screen size over the scale.
    Rect CanvasRect() const;

    void Awake() override;
};
