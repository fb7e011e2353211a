#pragma once

#include <optional>

#include "engine/Vector.h"

// One pointer that is down: its finger id (-1 for the mouse) and where its
// stroke was last sampled, in world space.
struct LastPosForFingerId {
    int fingerId = 0;
    // The zero vector means that the stroke has no sample yet.
    Vector3 lastPos;
    // Where a finger came down, until its stroke's first sample.
    std::optional<Vector3> downPos;
    // Whether the way from downPos to the first sample is known: not when
    // frames went unread meanwhile (the pointer was over a widget).
    bool downPathKnown = true;

    bool HasLastPos() const { return lastPos.x * lastPos.x + lastPos.y * lastPos.y + lastPos.z * lastPos.z >= 1e-10f; }
};
