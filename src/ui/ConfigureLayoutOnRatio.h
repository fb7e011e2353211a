#pragma once

#include "engine/ui/LayoutGroup.h"
#include "ui/ScreenShapeAdapter.h"

// Gives a layout its own alignment, spacing and padding on screens of aspect ratio or more.
class ConfigureLayoutOnRatio : public ScreenShapeAdapter {
public:
    LayoutGroup* layout = nullptr;
    float ratio = veryWideAspect;
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor textanchor = TextAnchor::UpperLeft;

protected:
    void Adjust(float pAspect) override;
    void Undo() override;

private:
    bool applied = false;
    RectOffset paddingBefore;
    float spacingBefore = 0.0f;
    TextAnchor anchorBefore = TextAnchor::UpperLeft;
};
