#pragma once

#include "engine/Component.h"

// Puts the element's sprite on the front drawing layer and sets its order there.
class SetFrontLayer : public Component {
public:
    bool onFrontLayer = false;
    // 0 leaves the order as it is.
    int sortingOrder = 0;

    void Start() override;
    // "Front" when true, "Default" when false.
    void Set(bool pOnFrontLayer);
    // "Front" only when true (the layer stays otherwise); the order in every case.
    void Set(bool pOnFrontLayer, int pSortingOrder);
};
