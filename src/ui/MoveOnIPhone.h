#pragma once

#include "ui/ShapeMove.h"

// Moves the element by moveBy on 16:9 screens up to, not including, the very wide ones.
class MoveOnIPhone : public ShapeMove {
protected:
    bool Applies(float pAspect) const override;
};
