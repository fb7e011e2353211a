/*
 * Decides once, as a drag begins, whether the outer scroll view gets it. The handing flag then
 * sends the later moves and the release the same way, even if the content's size changes
 * meanwhile.
 */
#include "ui/HandDragWhenFits.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"

void HandDragWhenFits::Awake() {
    own = GetObject().GetComponent<ScrollView>();
    const Object* parent = GetObject().Parent();
    outer = parent ? parent->GetComponentInParent<ScrollView>() : nullptr;
    if (!own || !outer) Log::Warning("HandDragWhenFits needs a scroll view on its object and another one above it");
}

// Only the axes the list scrolls on count, with half a unit of tolerance: content 300.4 high fits
// a view of 300, content 300.6 high does not.
bool HandDragWhenFits::ContentFits() const {
    if (!own || !own->content) return false;
    const Vector2 view = RectLayout::OwnSize(GetObject());
    const Vector2 content = RectLayout::OwnSize(*own->content);
    return (!own->vertical || content.y <= view.y + 0.5f) && (!own->horizontal || content.x <= view.x + 0.5f);
}

void HandDragWhenFits::OnBeginDrag(PointerEventData& pEventData) {
    if (!outer || !ContentFits()) return;
    handing = true;
    own->SetEnabled(false);
    outer->OnBeginDrag(pEventData);
}

void HandDragWhenFits::OnDrag(PointerEventData& pEventData) {
    if (handing) outer->OnDrag(pEventData);
}

void HandDragWhenFits::OnEndDrag(PointerEventData& pEventData) {
    if (!handing) return;
    handing = false;
    own->SetEnabled(true);
    outer->OnEndDrag(pEventData);
}
