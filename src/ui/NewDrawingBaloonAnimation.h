#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"

// The new-drawing balloon's bobbing about the place it started at (world
// positions: screen pixels on a canvas).
class NewDrawingBaloonAnimation : public Component {
public:
    float timeToNextTick = 0.0f;
    int direction = 1;
    // Screen pixels.
    float currentAmplitude = 0.0f;
    Vector3 startPos;

    void Start() override;
    void Update() override;
};
