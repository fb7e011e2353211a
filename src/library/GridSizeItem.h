#pragma once

#include <memory>

#include "engine/Component.h"

class Grille;
struct Sprite;

// One size choice of the new-drawing screen, a toggle of its group.
class GridSizeItem : public Component {
public:
    // None for a choice that offers no grid.
    Grille* grille = nullptr;
    // The picture of this size, shown on the start button.
    std::shared_ptr<Sprite> spriteGrid;
    // The start button's scale for this size.
    float scale = 1.0f;

    void Awake() override;
};
