#pragma once

#include "engine/Component.h"

// Makes an element bob gently up and down about its parent's origin.
class BallonFlotteAnimation : public Component {
public:
    float timeToNextTick = 0.0f;
    int direction = 1;
    // Screen pixels.
    float currentAmplitude = 0.0f;

    void Start() override;
    void Update() override;
};
