/*
 * On screens whose aspect reaches veryWideAspect, fits the element within margins and rescales the
 * listed objects; Undo puts both back. Adjust stores the old rectangle and scales before it
 * changes them, and applied tells Undo whether there is something to restore. The two on/off lists
 * are set on each Adjust, and Undo leaves them as they are.
 */
#include "ui/UIScaleOnIPhoneX.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

namespace {
void SetAll(const std::vector<Object*>& pObjects, bool pActive) {
    for (Object* object : pObjects) {
        if (object) object->SetActive(pActive);
    }
}
}  // namespace

void UIScaleOnIPhoneX::Start() {
    Log::Info("UIScaleOnIPhoneX: camera pixel rect (0, 0, " + std::to_string(Screen::width) + ", " + std::to_string(Screen::height) +
              "), pixel width " + std::to_string(Screen::width));
    ScreenShapeAdapter::Start();
}

void UIScaleOnIPhoneX::Adjust(float pAspect) {
    applied = pAspect >= veryWideAspect;
    SetAll(m_objectToDisable, !applied);
    SetAll(m_objectToEnable, applied);
    if (!applied || Screen::width <= 0 || Screen::height <= 0) return;
    RectTransform& rect = GetObject().Rect();
    rectBefore = rect;
    const float width = static_cast<float>(Screen::width), height = static_cast<float>(Screen::height);
    // The camera's pixel rectangle inset to (x + 130, y + 50, w - 260, h - 50), as anchors.
    rect.anchorMin = {sideMargin / width, bottomMargin / height};
    // The x term reduces to 1 - sideMargin / width and the y term to 1, so the top edge has no
    // margin.
    rect.anchorMax = {(sideMargin + width - 2 * sideMargin) / width, (bottomMargin + height - bottomMargin) / height};
    lstScalesBefore.clear();
    const std::size_t count = std::min(m_objectsToScale.size(), m_scaleFactors.size());
    for (std::size_t i = 0; i < count; ++i) {
        Object* object = m_objectsToScale[i];
        // Null objects get a placeholder scale so that index i stays the same in both lists for
        // Undo.
        lstScalesBefore.push_back(object ? object->localScale : Vector3::One());
        if (object) object->localScale = m_scaleFactors[i];
    }
}

void UIScaleOnIPhoneX::Undo() {
    if (!applied) return;
    GetObject().Rect() = rectBefore;
    for (std::size_t i = 0; i < lstScalesBefore.size(); ++i) {
        if (m_objectsToScale[i]) m_objectsToScale[i]->localScale = lstScalesBefore[i];
    }
    applied = false;
}
