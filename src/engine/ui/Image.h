#pragma once

#include <memory>

#include "engine/Texture.h"
#include "engine/ui/Graphic.h"

// A picture or a plain shape filling the object's rectangle. Without a sprite
// it draws a flat rectangle (rounded when cornerRadius > 0) in its colour.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };
    enum class Shape { Rectangle, Ellipse };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    Shape shape = Shape::Rectangle;
    // Canvas units; for rounded shapes and for the border of sliced sprites.
    float cornerRadius = 0.0f;
    bool preserveAspect = false;
    // Horizontal fill from the left, 0..1 (progress bars).
    float fillAmount = 1.0f;
};
