#pragma once

#include "engine/Color.h"
#include "engine/Vector.h"

// One live particle of a ParticleBurst, as the renderer draws it: a square (or
// the burst's sprite) of `size` centred on `position`, in `color` with its
// alpha multiplied by `alpha`.
struct Particle {
    Vector2 position;
    Vector2 velocity;
    Color color = Color::White();
    float size = 1.0f;
    float alpha = 1.0f;      // the fade, 1 at birth to 0 at the end of its life
    float age = 0.0f;        // seconds
    float lifetime = 1.0f;   // seconds
    float rotation = 0.0f;   // degrees, about the view axis
};
