#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

class ScrollView;

// Sits on a scroll view nested in another along the same axis (a short list
// on a page that scrolls on a phone): while the list's content fits in it, a
// drag on the list moves the page instead, so that a finger can always reach
// what lies below.
class HandDragWhenFits : public Component, public IPointerHandler {
public:
    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(PointerEventData& pEventData) override;
    void OnDrag(PointerEventData& pEventData) override;
    void OnEndDrag(PointerEventData& pEventData) override;

    void Awake() override;

private:
    bool ContentFits() const;

    ScrollView* own = nullptr;
    ScrollView* outer = nullptr;
    bool handing = false;
};
