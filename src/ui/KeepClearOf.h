#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Vector.h"

class Object;

// Moves its element to the right, every frame, just as far as keeps it clear
// of another control (on another canvas, or moved by a screen-shape adapter):
// the grid-size column beside the back button of very wide phones. With
// shrinkFromLeft only its left edge moves, so that rows as wide as the screen
// keep their right end (the tutorial rows). Its own place is kept and used
// again when the other control is gone or elsewhere.
class KeepClearOf : public Component {
public:
    Object* other = nullptr;
    // Screen pixels left between the two.
    float gap = 12.0f;
    bool shrinkFromLeft = false;

    void Update() override;

private:
    std::optional<Vector3> ownPosition;
    Vector2 ownSize;
};
