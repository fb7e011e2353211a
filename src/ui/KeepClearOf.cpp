#include "ui/KeepClearOf.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/ui/RectLayout.h"

namespace {
// What the element shows: the union of its shown children (a stretched set of tiles), else itself.
Rect ShownRect(const Object& pObject) {
    bool any = false;
    float left = 0, bottom = 0, right = 0, top = 0;
    for (const auto& child : pObject.Children()) {
        if (!child->ActiveSelf() || !child->rect) continue;
        const Rect rect = RectLayout::ScreenRect(*child);
        left = any ? std::min(left, rect.x) : rect.x;
        bottom = any ? std::min(bottom, rect.y) : rect.y;
        right = any ? std::max(right, rect.x + rect.width) : rect.x + rect.width;
        top = any ? std::max(top, rect.y + rect.height) : rect.y + rect.height;
        any = true;
    }
    return any ? Rect{left, bottom, right - left, top - bottom} : RectLayout::ScreenRect(pObject);
}
}  // namespace

void KeepClearOf::Update() {
    Object& self = GetObject();
    if (!self.rect) return;
    if (!ownPosition) {
        ownPosition = self.localPosition;
        ownSize = self.rect->sizeDelta;
    }
    self.localPosition = *ownPosition;
    self.rect->sizeDelta = ownSize;
    if (!other || !other->ActiveInHierarchy() || !other->rect) return;
    const Rect mine = ShownRect(self);
    const Rect theirs = RectLayout::ScreenRect(*other);
    const bool overlaps = mine.x < theirs.x + theirs.width + gap && theirs.x < mine.x + mine.width && mine.y < theirs.y + theirs.height &&
                          theirs.y < mine.y + mine.height;
    const float ownWidth = RectLayout::OwnSize(self).x;
    if (!overlaps || ownWidth <= 0) return;
    // Screen pixels to the element's own units, read from its size on the screen.
    const float pixelsPerUnit = RectLayout::ScreenRect(self).width / ownWidth;
    if (pixelsPerUnit <= 0) return;
    const float shift = (theirs.x + theirs.width + gap - mine.x) / pixelsPerUnit;
    if (shrinkFromLeft) {
        // The left edge moves by shift, the right one stays (pivot in the middle).
        self.rect->sizeDelta.x -= shift;
        self.localPosition.x += shift * (1.0f - self.rect->pivot.x);
        return;
    }
    self.localPosition.x += shift;
}
