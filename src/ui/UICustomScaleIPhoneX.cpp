#include "ui/UICustomScaleIPhoneX.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "ui/ScrollBarGraphics.h"

// Lower-left offset plus (x, y) and upper-right offset minus the same: the
// size loses twice the offsets and the pivot keeps its place in the room left.
void UICustomScaleIPhoneX::Shrink(float pSign) {
    Object& object = GetObject();
    RectTransform& rect = object.Rect();
    const Vector2 offset{RectOffsetX * pSign, RectOffsetY * pSign};
    rect.sizeDelta = rect.sizeDelta - offset * 2.0f;
    object.localPosition = object.localPosition + Vector3{offset.x * (1 - 2 * rect.pivot.x), offset.y * (1 - 2 * rect.pivot.y), 0};
}

void UICustomScaleIPhoneX::Adjust(float pAspect) {
    applied = pAspect >= veryWideAspect;
    if (!applied) return;
    Shrink(1.0f);
    if (m_layoutGroup) {
        paddingBefore = {m_layoutGroup->padding.left, m_layoutGroup->padding.right, m_layoutGroup->padding.top, m_layoutGroup->padding.bottom};
        m_layoutGroup->padding = RectOffset{leftPadding, rightPadding, topPadding, bottomPadding};
    }
    // The row's first item now starts RectOffsetX further right, in screen pixels.
    ScrollBarGraphics* row = GetObject().GetComponentInChildren<ScrollBarGraphics>(true);
    const Canvas* canvas = RectLayout::CanvasOf(GetObject());
    pivotShift = static_cast<int>(std::trunc(RectOffsetX * (canvas ? canvas->ScaleFactor() : 1.0f)));
    if (row) row->_pivotPointX += pivotShift;
}

void UICustomScaleIPhoneX::Undo() {
    if (!applied) return;
    Shrink(-1.0f);
    if (m_layoutGroup) m_layoutGroup->padding = RectOffset{paddingBefore.left, paddingBefore.right, paddingBefore.top, paddingBefore.bottom};
    if (ScrollBarGraphics* row = GetObject().GetComponentInChildren<ScrollBarGraphics>(true)) row->_pivotPointX -= pivotShift;
    applied = false;
}
