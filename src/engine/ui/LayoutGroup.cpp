/*
 * Lays out in a fixed order: nested groups rebuild first, the children are measured, the group's
 * own rectangle is fitted, and only then are the children placed, since alignment depends on the
 * fitted size. AxisOf bundles the settings of one direction, so the same code serves rows and
 * columns by swapping main and cross. Results go straight into the children's anchors, sizeDelta
 * and localPosition, so values set there by hand are overwritten at the next rebuild.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/RectLayout.h"

namespace {
float Along(Vector2 pVector, bool pHorizontal) { return pHorizontal ? pVector.x : pVector.y; }

void SetAlong(Vector2& pVector, bool pHorizontal, float pValue) { (pHorizontal ? pVector.x : pVector.y) = pValue; }

// Children left out here take up neither a slot nor spacing, and their transforms stay untouched.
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
    // The anchors already span part of the parent, and sizeDelta adds to that span: with anchors 0
    // to 1 in a parent 300 wide, a size of 120 needs a sizeDelta of -180.
    const float anchored = Along(rect.anchorMax - rect.anchorMin, pHorizontal) * Along(parentSize, pHorizontal);
    SetAlong(rect.sizeDelta, pHorizontal, pSize - anchored);
}
}  // namespace

LayoutGroup::Axis LayoutGroup::AxisOf(bool pHorizontal) const {
    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so 5 %
    // 3 = 2 gives 1.0 across and 5 / 3 = 1 gives 0.5 down.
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

// Children's sizes along and across the line, after size control along it.
std::vector<Vector2> LayoutGroup::Measure(const std::vector<Object*>& pChildren, float pMainRoom, float pGaps) const {
    const Axis main = AxisOf(horizontal);
    std::vector<Vector2> sizes;
    for (Object* child : pChildren) sizes.push_back(RectLayout::OwnSize(*child));
    if (main.control && main.forceExpand && !pChildren.empty()) {
        // With 320 of room, three children and gaps of 20 in total, each gets 100. When the gaps
        // exceed the room the share stops at zero, so no size turns negative.
        const float share = std::max(0.0f, (pMainRoom - pGaps) / static_cast<float>(pChildren.size()));
        for (Vector2& size : sizes) SetAlong(size, horizontal, share);
    }
    return sizes;
}

Vector2 LayoutGroup::Fit(float pTotal, float pTallest) {
    Object& self = GetObject();
    const Axis main = AxisOf(horizontal);
    const Axis cross = AxisOf(!horizontal);
    if (main.fit) Resize(self, horizontal, main.paddingBefore + main.paddingAfter + pTotal);
    if (cross.fit) Resize(self, !horizontal, cross.paddingBefore + cross.paddingAfter + pTallest);
    // Read again after the resizing, because the caller aligns the children within the new size.
    return RectLayout::OwnSize(self);
}

void LayoutGroup::Place(Object& pChild, Vector2 pSize, float pLeft, float pTop, Vector2 pOwn) {
    const Vector2 pivot = GetObject().Rect().pivot;
    RectTransform& rect = pChild.Rect();
    // With both anchors on one point the size is exactly sizeDelta, and localPosition counts from
    // the group's pivot.
    rect.anchorMin = rect.anchorMax = pivot;
    rect.sizeDelta = pSize;
    pChild.localPosition.x = pLeft + pSize.x * rect.pivot.x - pivot.x * pOwn.x;
    // Local y grows upwards while pTop counts down from the top edge. In a group 200 high with
    // both pivots at 0.5, a child 40 high at pTop 10 gets 200 - 10 - 40 + 20 - 100 = 70.
    pChild.localPosition.y = pOwn.y - pTop - pSize.y + pSize.y * rect.pivot.y - pivot.y * pOwn.y;
}

void LayoutGroup::Arrange() {
    const std::vector<Object*> children = LaidOutChildren(GetObject());
    const auto count = static_cast<float>(children.size());
    const Axis main = AxisOf(horizontal);
    const Axis cross = AxisOf(!horizontal);
    const float gaps = children.empty() ? 0.0f : spacing * (count - 1.0f);
    const float mainRoomBefore = Along(RectLayout::OwnSize(GetObject()), horizontal) - main.paddingBefore - main.paddingAfter;
    const std::vector<Vector2> sizes = Measure(children, mainRoomBefore, gaps);

    float total = gaps;
    float tallest = 0.0f;
    for (Vector2 size : sizes) {
        total += Along(size, horizontal);
        tallest = std::max(tallest, Along(size, !horizontal));
    }
    const Vector2 own = Fit(total, tallest);
    const float crossRoom = Along(own, !horizontal) - cross.paddingBefore - cross.paddingAfter;
    // Negative when the children overflow; the block then sticks out at the end, at the start or
    // on both sides, as the alignment says.
    const float surplus = Along(own, horizontal) - main.paddingBefore - main.paddingAfter - total;

    // Spare room goes into the slots (force-expand) or before the block (alignment).
    const bool spread = main.forceExpand && !main.control && surplus > 0 && !children.empty();
    // A surplus of 60 over three children widens each slot by 20; at alignment 0.5 each child then
    // starts 10 into its slot.
    const float slotExtra = spread ? surplus / count : 0.0f;
    float at = main.paddingBefore + (spread ? 0.0f : surplus * main.alignment);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Vector2 size = sizes[i];
        if (cross.control && cross.forceExpand) SetAlong(size, !horizontal, std::max(0.0f, crossRoom));
        // Distances from the group's left and top edges.
        const float mainStart = at + slotExtra * main.alignment;
        const float crossStart = cross.paddingBefore + (crossRoom - Along(size, !horizontal)) * cross.alignment;
        Place(*children[i], size, horizontal ? mainStart : crossStart, horizontal ? crossStart : mainStart, own);
        at += Along(size, horizontal) + slotExtra + spacing;
    }
}
