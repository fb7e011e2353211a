/*
 * Lets a scroll view nested in another hand over drags that run across its own direction. Awake
 * finds both views and settles which direction belongs to the outer one. OnBeginDrag then decides
 * once per drag, and scrollOther holds that decision until OnEndDrag. While the outer view has the
 * drag, the inner one is disabled.
 */
#include "ui/SecondScrollRect.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/ScrollView.h"

void SecondScrollRect::Awake() {
    _myScrollRect = GetObject().GetComponent<ScrollView>();
    const Object* parent = GetObject().Parent();
    // The search starts from the parent, so that this object's own view is not taken for the outer
    // one.
    _otherScrollRect = parent ? parent->GetComponentInParent<ScrollView>() : nullptr;
    if (!_myScrollRect || !_otherScrollRect) {
        Log::Warning("SecondScrollRect needs a scroll view on its object and another one above it");
        return;
    }
    if (_myScrollRect->horizontal && _myScrollRect->vertical) {
        Log::Info("You have added the SecondScrollRect to a scroll view that already has both directions selected");
    }
    // An inner view that scrolls both ways counts as vertical here, so its sideways drags go to
    // the outer view.
    scrollOtherHorizontally = _myScrollRect->vertical;
    if (scrollOtherHorizontally && !_otherScrollRect->horizontal) {
        Log::Info("The other scroll rect doesnt support scrolling horizontally");
    } else if (!scrollOtherHorizontally && !_otherScrollRect->vertical) {
        Log::Info("The other scroll rect doesnt support scrolling vertically");
    }
}

void SecondScrollRect::Start() {
    if (!_myScrollRect) return;
    if (_setHorizontalStartPosition && _myScrollRect->content) {
        Object& content = *_myScrollRect->content;
        // Read first so that only x changes; y and z are written back as they were.
        const Vector3 position = content.Position();
        content.SetPosition({horizontalStartX, position.y, position.z});
    }
    if (_setVerticalStartPosition) _myScrollRect->SetVerticalNormalizedPosition(_verticalStartPosition);
}

void SecondScrollRect::OnBeginDrag(PointerEventData& pEventData) {
    if (!_myScrollRect || !_otherScrollRect) return;
    const float dx = std::abs(pEventData.pressPosition.x - pEventData.position.x);
    const float dy = std::abs(pEventData.pressPosition.y - pEventData.position.y);
    // A drag from (100, 100) to (130, 110) has dx 30 and dy 10, so a vertical inner view gives it
    // away. Equal distances stay with the inner view.
    if ((scrollOtherHorizontally && dx > dy) || (!scrollOtherHorizontally && dx < dy)) {
        scrollOther = true;
        _myScrollRect->SetEnabled(false);
        // The outer view is given the start of the drag before OnDrag forwards any movement to it.
        _otherScrollRect->OnBeginDrag(pEventData);
    }
}

void SecondScrollRect::OnDrag(PointerEventData& pEventData) {
    if (scrollOther) _otherScrollRect->OnDrag(pEventData);
}

void SecondScrollRect::OnEndDrag(PointerEventData& pEventData) {
    // A drag the inner view kept never disabled it, so there is nothing to restore.
    if (!scrollOther) return;
    scrollOther = false;
    _myScrollRect->SetEnabled(true);
    _otherScrollRect->OnEndDrag(pEventData);
}
