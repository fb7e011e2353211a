#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"

class Object;

// A balloon of the parent area: drops in from above the screen and flies back up.
class Ballon : public Component {
public:
    static constexpr float dropTime = 1.25f;
    static constexpr float riseTime = 0.2f;

    Vector3 basePos;
    Vector3 hiddenPos;
    Object* transformContent = nullptr;

    void Show();
    void Hide();
    void BallonSlidedOut();

    void Start() override;
};
