#pragma once

#include "engine/Vector.h"
#include "ui/ScreenShapeAdapter.h"

// Moves the element by moveBy on 16:9 screens up to, not including, the very wide ones.
class MoveOnIPhone : public ScreenShapeAdapter {
public:
    Vector2 moveBy;

protected:
    void Adjust(float pAspect) override;
    void Undo() override;

private:
    bool applied = false;
};
