#pragma once

#include "engine/Component.h"

// Fades a whole UI branch and decides whether it takes the pointer.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
