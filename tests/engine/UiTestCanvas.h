#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

// A canvas on the 1600 x 900 test screen with a 2048 x 1536 reference matched
// on the height: one canvas unit is 900 / 1536 = 0.5859375 pixels, exactly.
namespace UiTestCanvas {
inline constexpr float kScale = 0.5859375f;

inline Canvas& Make(Object& pObject) {
    auto& canvas = pObject.AddComponent<Canvas>();
    canvas.referenceResolution = {2048, 1536};
    canvas.matchWidthOrHeight = 1.0f;
    return canvas;
}

// A UI object anchored at its parent's lower-left corner, pivot lower-left:
// its rectangle is (pX, pY, pWidth, pHeight) in the parent's units.
inline Object& Box(Object& pParent, const std::string& pName, float pX, float pY, float pWidth, float pHeight) {
    Object& box = pParent.AddChild(pName);
    RectTransform& rect = box.Rect();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.sizeDelta = {pWidth, pHeight};
    box.localPosition = {pX, pY, 0};
    return box;
}

inline Image& ImageBox(Object& pParent, const std::string& pName, float pX, float pY, float pWidth, float pHeight) {
    return Box(pParent, pName, pX, pY, pWidth, pHeight).AddComponent<Image>();
}

// Screen pixels of a canvas point.
inline Vector2 Screen(float pX, float pY) { return {pX * kScale, pY * kScale}; }
}  // namespace UiTestCanvas
