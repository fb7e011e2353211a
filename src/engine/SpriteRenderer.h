#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Texture.h"
#include "engine/Vector.h"

// Draws a shape in world space at its object's transform: a filled polygon
// (points in local units) or, without points, the sprite stretched over `size`
// around the sprite's pivot. The "Front" layer draws above the "Default" one;
// within a layer higher sorting orders draw above lower ones, equal orders keep scene order.
class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    std::vector<Vector2> polygon;
    Vector2 size{1.0f, 1.0f};
    Color color = Color::White();
    int sortingOrder = 0;
    static constexpr const char* defaultLayer = "Default";
    static constexpr const char* frontLayer = "Front";
    std::string sortingLayerName = defaultLayer;
};
