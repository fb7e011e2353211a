#pragma once

#include "ui/ShapeMove.h"

// Moves the element by moveBy on screens of aspect 2 or more.
class MoveOnIPhoneX : public ShapeMove {
protected:
    bool Applies(float pAspect) const override;
};
