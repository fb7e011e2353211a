#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector.h"

// An orthographic camera looking down the view axis. The visible world is
// 2 × orthographicSize high and aspect × that wide, centred on the camera.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;  // half the visible height, world units
    Color background{0.96f, 0.95f, 0.92f, 1.0f};

    float Aspect() const;
    Vector3 ScreenToWorldPoint(Vector2 pScreen) const;
    Vector2 WorldToScreenPoint(Vector3 pWorld) const;
    // World units per screen pixel.
    float WorldPerPixel() const;

    void Awake() override;
    void OnDestroy() override;
};
