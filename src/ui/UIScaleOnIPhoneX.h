#pragma once

#include <vector>

#include "engine/Object.h"
#include "engine/Vector.h"
#include "ui/ScreenShapeAdapter.h"

// On very wide screens: switches elements off and on, fits its own rectangle
// inside the side and bottom margins and sets the scales of some elements;
// on the others it sets both lists the other way round.
class UIScaleOnIPhoneX : public ScreenShapeAdapter {
public:
    std::vector<Vector3> m_scaleFactors;
    std::vector<Object*> m_objectsToScale;
    std::vector<Object*> m_objectToDisable;
    std::vector<Object*> m_objectToEnable;

    void Start() override;

protected:
    void Adjust(float pAspect) override;
    void Undo() override;

private:
    bool applied = false;
    RectTransform rectBefore;
    std::vector<Vector3> lstScalesBefore;
};
