#pragma once

#include "ui/ScreenShapeAdapter.h"

class LayoutGroup;

// On very wide screens: shrinks its own rectangle by RectOffsetX left and
// right and RectOffsetY top and bottom, pads its layout, and moves the
// reference point of the scrolling row below it by the same margin.
class UICustomScaleIPhoneX : public ScreenShapeAdapter {
public:
    float RectOffsetX = 0.0f;
    float RectOffsetY = 0.0f;
    LayoutGroup* m_layoutGroup = nullptr;
    int leftPadding = 0;
    int rightPadding = 0;
    int topPadding = 0;
    int bottomPadding = 0;

protected:
    void Adjust(float pAspect) override;
    void Undo() override;

private:
    void Shrink(float pSign);

    bool applied = false;
    struct Padding {
        int left = 0, right = 0, top = 0, bottom = 0;
    } paddingBefore;
    int pivotShift = 0;
};
