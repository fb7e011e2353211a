#pragma once

#include "engine/Vector.h"
#include "ui/ScreenShapeAdapter.h"

// Moves the element by moveBy on the screen shapes a subclass names.
class ShapeMove : public ScreenShapeAdapter {
public:
    Vector2 moveBy;

protected:
    virtual bool Applies(float pAspect) const = 0;
    void Adjust(float pAspect) override;
    void Undo() override;

private:
    bool applied = false;
};
