#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/RectLayout.h"

namespace {
float Along(Vector2 pVector, bool pHorizontal) { return pHorizontal ? pVector.x : pVector.y; }

void SetAlong(Vector2& pVector, bool pHorizontal, float pValue) { (pHorizontal ? pVector.x : pVector.y) = pValue; }

std::vector<Object*> LaidOutChildren(const Object& pObject) {
    std::vector<Object*> result;
    for (const auto& child : pObject.Children()) {
        if (child->ActiveSelf() && child->rect && !child->IsDestroyed()) result.push_back(child.get());
    }
    return result;
}

// Gives the object the size pSize along one axis, whatever its anchors span.
void Resize(Object& pObject, bool pHorizontal, float pSize) {
    RectTransform& rect = pObject.Rect();
    const Vector2 parentSize = pObject.Parent() ? RectLayout::OwnSize(*pObject.Parent()) : Vector2{};
    const float anchored = Along(rect.anchorMax - rect.anchorMin, pHorizontal) * Along(parentSize, pHorizontal);
    SetAlong(rect.sizeDelta, pHorizontal, pSize - anchored);
}
}  // namespace

LayoutGroup::Axis LayoutGroup::AxisOf(bool pHorizontal) const {
    const int anchor = static_cast<int>(childAlignment);
    if (pHorizontal) {
        return {childControlWidth, childForceExpandWidth, fitWidth, static_cast<float>(padding.left),
                static_cast<float>(padding.right), (anchor % 3) * 0.5f};
    }
    return {childControlHeight, childForceExpandHeight, fitHeight, static_cast<float>(padding.top),
            static_cast<float>(padding.bottom), (anchor / 3) * 0.5f};
}

void LayoutGroup::Rebuild() {
    // Nested groups first, so that this one sees their fitted sizes.
    for (Object* child : LaidOutChildren(GetObject())) {
        if (auto* group = child->GetComponent<LayoutGroup>(); group && group->IsEnabled()) group->Rebuild();
    }
    Arrange();
}

void LayoutGroup::Arrange() {
    Object& self = GetObject();
    const std::vector<Object*> children = LaidOutChildren(self);
    const auto count = static_cast<float>(children.size());
    const Axis main = AxisOf(horizontal);
    const Axis cross = AxisOf(!horizontal);

    std::vector<Vector2> sizes;
    for (Object* child : children) sizes.push_back(RectLayout::OwnSize(*child));
    const float gaps = children.empty() ? 0.0f : spacing * (count - 1.0f);

    Vector2 own = RectLayout::OwnSize(self);
    const float mainRoom = Along(own, horizontal) - main.paddingBefore - main.paddingAfter;
    if (main.control && main.forceExpand && !children.empty()) {
        for (Vector2& size : sizes) SetAlong(size, horizontal, std::max(0.0f, (mainRoom - gaps) / count));
    }
    float total = gaps;
    float tallest = 0.0f;
    for (Vector2 size : sizes) {
        total += Along(size, horizontal);
        tallest = std::max(tallest, Along(size, !horizontal));
    }
    if (main.fit) {
        Resize(self, horizontal, main.paddingBefore + main.paddingAfter + total);
        own = RectLayout::OwnSize(self);
    }
    if (cross.fit) {
        Resize(self, !horizontal, cross.paddingBefore + cross.paddingAfter + tallest);
        own = RectLayout::OwnSize(self);
    }
    const float crossRoom = Along(own, !horizontal) - cross.paddingBefore - cross.paddingAfter;
    const float surplus = Along(own, horizontal) - main.paddingBefore - main.paddingAfter - total;

    // Spare room goes into the slots (force-expand) or before the block (alignment).
    const bool spread = main.forceExpand && !main.control && surplus > 0 && !children.empty();
    const float slotExtra = spread ? surplus / count : 0.0f;
    float at = main.paddingBefore + (spread ? 0.0f : surplus * main.alignment);

    const RectTransform& frame = self.Rect();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 size = sizes[i];
        if (cross.control) SetAlong(size, !horizontal, cross.forceExpand ? std::max(0.0f, crossRoom) : Along(size, !horizontal));
        const float mainSize = Along(size, horizontal);
        const float crossSize = Along(size, !horizontal);
        // Distances from the group's left and top edges.
        const float mainStart = at + slotExtra * main.alignment;
        const float crossStart = cross.paddingBefore + (crossRoom - crossSize) * cross.alignment;
        const float left = horizontal ? mainStart : crossStart;
        const float top = horizontal ? crossStart : mainStart;

        Object& child = *children[i];
        RectTransform& rect = child.Rect();
        rect.anchorMin = rect.anchorMax = frame.pivot;
        rect.sizeDelta = size;
        child.localPosition.x = left + size.x * rect.pivot.x - frame.pivot.x * own.x;
        child.localPosition.y = own.y - top - size.y + size.y * rect.pivot.y - frame.pivot.y * own.y;
        at += mainSize + slotExtra + spacing;
    }
}
