#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

class ScrollView;

// Sits on a scroll view nested in one that scrolls the other way, and hands a
// drag to the outer view when the finger moves mainly in its direction.
class SecondScrollRect : public Component, public IPointerHandler {
public:
    bool _setHorizontalStartPosition = false;
    bool _setVerticalStartPosition = false;
    float _verticalStartPosition = 1.0f;
    ScrollView* _myScrollRect = nullptr;
    ScrollView* _otherScrollRect = nullptr;
    bool scrollOther = false;
    bool scrollOtherHorizontally = false;

    static constexpr float horizontalStartX = 1500.0f;

    bool HandlesDrag() const override { return true; }
    void OnBeginDrag(PointerEventData& pEventData) override;
    void OnDrag(PointerEventData& pEventData) override;
    void OnEndDrag(PointerEventData& pEventData) override;

    void Awake() override;
    void Start() override;
};
