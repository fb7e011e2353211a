#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"

// Makes an element bob gently up and down: at every turn it draws how long
// until the next turn and how far to swing, then eases toward that height.
// The defaults are the home balloon's slow, wide swing about its parent's
// origin; the layouts tune them for other elements.
class BallonFlotteAnimation : public Component {
public:
    // Seconds between two turns, drawn uniformly at every turn.
    Vector2 tickTimeRange{2.0f, 4.0f};
    // The swing, as a share of the screen's height, drawn at every turn.
    Vector2 amplitudeRange{0.05f, 0.075f};
    // Share of the remaining way covered per second.
    float followSpeed = 0.35f;
    // Bob about the local position the element starts at, not the parent's origin.
    bool aroundStartPosition = false;

    float timeToNextTick = 0.0f;
    int direction = 1;
    // Screen pixels.
    float currentAmplitude = 0.0f;
    // The local position the swing is centred on.
    Vector3 startPos;

    void Start() override;
    void Update() override;
};
