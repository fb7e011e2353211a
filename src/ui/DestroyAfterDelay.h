#pragma once

#include "engine/Component.h"

// Removes its element a while after it starts (effects that play once).
class DestroyAfterDelay : public Component {
public:
    // Seconds.
    float delay = 1.0f;

    void Start() override;

private:
    Routine DestroyLater();
};
