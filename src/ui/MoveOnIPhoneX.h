#pragma once

#include "engine/Vector.h"
#include "ui/ScreenShapeAdapter.h"

// Moves the element by moveBy on screens of aspect 2 or more.
class MoveOnIPhoneX : public ScreenShapeAdapter {
public:
    Vector2 moveBy;

protected:
    void Adjust(float pAspect) override;
    void Undo() override;

private:
    bool applied = false;
};
