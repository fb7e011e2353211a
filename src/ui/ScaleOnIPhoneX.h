#pragma once

#include "engine/Vector.h"
#include "ui/ScreenShapeAdapter.h"

// Grows the element's local scale by scaleBy on very wide screens.
class ScaleOnIPhoneX : public ScreenShapeAdapter {
public:
    Vector2 scaleBy;

protected:
    void Adjust(float pAspect) override;
    void Undo() override;

private:
    bool applied = false;
};
