#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"
#include "engine/ui/Label.h"

class Object;

// Inner margins of a layout, in the group's local units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Lines up the active children of its object, in sibling order, along one
// axis: left to right or top to bottom, with padding and spacing, the block
// placed by childAlignment. Each child's rectangle is anchored to the group's
// pivot, so a child's localPosition is its pivot's offset from the group's.
// It lays out when enabled and every frame; Rebuild() does it at once (nested
// groups first). With fitWidth/fitHeight the group's own rectangle takes the
// size its children need along that axis (scrolling rows).
class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Controlled sizes: with force-expand the children share the room equally
    // (along the line) or fill it (across it); without, they keep their own.
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Without size control, force-expand spreads the spare room between the slots.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool fitWidth = false;
    bool fitHeight = false;

    void Rebuild();

    void OnEnable() override { Rebuild(); }
    void Update() override { Rebuild(); }

protected:
    explicit LayoutGroup(bool pHorizontal) : horizontal(pHorizontal) {}

private:
    struct Axis {
        bool control;
        bool forceExpand;
        bool fit;
        float paddingBefore;  // left, or top
        float paddingAfter;
        float alignment;      // 0 at the start (left, top) to 1 at the end
    };

    Axis AxisOf(bool pHorizontal) const;
    std::vector<Vector2> Measure(const std::vector<Object*>& pChildren, float pMainRoom, float pGaps) const;
    // Fits the group's own rectangle where asked; returns its size.
    Vector2 Fit(float pTotal, float pTallest);
    void Place(Object& pChild, Vector2 pSize, float pLeft, float pTop, Vector2 pOwn);
    void Arrange();

    bool horizontal;
};
