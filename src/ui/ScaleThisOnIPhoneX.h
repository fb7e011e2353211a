#pragma once

#include "engine/Object.h"
#include "ui/ScreenShapeAdapter.h"

// Fits its own rectangle to the safe area of very wide screens (AppSettings::SetIPhoneXBorders).
class ScaleThisOnIPhoneX : public ScreenShapeAdapter {
protected:
    void Adjust(float pAspect) override;
    void Undo() override;

private:
    RectTransform before;
};
