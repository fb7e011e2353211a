#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

// A visible UI element. raycastTarget makes it catch the pointer (the UI hit
// test); the colour tints what it draws.
class Graphic : public Component {
public:
    Color color = Color::White();
    // Multiplied with the colour when drawn; buttons tint their graphic here.
    Color tint = Color::White();
    bool raycastTarget = true;

    // Alpha after every CanvasGroup above it.
    float EffectiveAlpha() const;
    // False when a CanvasGroup above it blocks no pointer.
    bool BlocksPointer() const;
};
