/*
 * Resolves a UI object's rectangle by recursing up to its canvas and applying anchors, pivot,
 * position and scale on the way back down. The public methods convert that one result: with the
 * canvas factor into screen pixels, or with scales divided out into unscaled or local sizes.
 * Nothing is cached, so each call walks the ancestors again and sees changes made just before it.
 * Divisions by a scale of zero use 1 instead.
 */
#include "engine/ui/RectLayout.h"

#include "engine/ui/Canvas.h"

namespace {
struct Placed {
    Rect rect;     // canvas units, scales applied
    Vector2 scale; // product of the scales above and including the object
};

// The recursion ends at an object with a Canvas, which takes the canvas rectangle at scale 1. An
// object without a parent or a rect yields an empty rectangle at the origin, and its children are
// then placed against that.
Placed Place(const Object& pObject) {
    if (Canvas* canvas = pObject.GetComponent<Canvas>()) return {canvas->CanvasRect(), {1, 1}};
    if (!pObject.Parent() || !pObject.rect) return {{}, {1, 1}};
    const Placed parent = Place(*pObject.Parent());
    const RectTransform& r = *pObject.rect;
    const Vector2 parentSize{parent.rect.width, parent.rect.height};
    const Vector2 scale{parent.scale.x * pObject.localScale.x, parent.scale.y * pObject.localScale.y};
    // Sizes below the parent are in the parent's scaled units.
    const Vector2 size{(r.anchorMax.x - r.anchorMin.x) * parentSize.x + r.sizeDelta.x * parent.scale.x,
                       (r.anchorMax.y - r.anchorMin.y) * parentSize.y + r.sizeDelta.y * parent.scale.y};
    // The reference point lies at the pivot's fraction of the anchor span: in a parent 400 wide
    // with anchors 0.25 to 0.75 and pivot 0.5, it is 200 from the left edge.
    const Vector2 anchorRef{parent.rect.x + (r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x) * parentSize.x,
                            parent.rect.y + (r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y) * parentSize.y};
    const Vector2 pivotPoint = anchorRef + Vector2{pObject.localPosition.x * parent.scale.x, pObject.localPosition.y * parent.scale.y};
    const Vector2 scaled{size.x * pObject.localScale.x, size.y * pObject.localScale.y};
    // Scaling keeps the pivot point fixed: a width of 100 at scale 2, with pivot 0.5 at x = 300,
    // covers 200 to 400.
    return {{pivotPoint.x - scaled.x * r.pivot.x, pivotPoint.y - scaled.y * r.pivot.y, scaled.x, scaled.y}, scale};
}
}  // namespace

Canvas* RectLayout::CanvasOf(const Object& pObject) { return pObject.GetComponentInParent<Canvas>(); }

Rect RectLayout::LocalRect(const Object& pObject) {
    const Rect placed = Place(pObject).rect;
    const float sx = pObject.localScale.x == 0 ? 1 : pObject.localScale.x;
    const float sy = pObject.localScale.y == 0 ? 1 : pObject.localScale.y;
    const Vector2 pivot = pObject.rect ? pObject.rect->pivot : Vector2{0.5f, 0.5f};
    const float width = placed.width / sx;
    const float height = placed.height / sy;
    // Takes the object's own scale back out about the pivot: x = 200 and width 200 at scale 2
    // become width 100 at 200 + 100 * 0.5 = 250.
    return {placed.x + (placed.width - width) * pivot.x, placed.y + (placed.height - height) * pivot.y, width, height};
}

Rect RectLayout::ScreenRect(const Object& pObject) {
    const Canvas* canvas = CanvasOf(pObject);
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const Rect r = Place(pObject).rect;
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

Vector2 RectLayout::Size(const Object& pObject) {
    const Rect r = LocalRect(pObject);
    return {r.width, r.height};
}

Rect RectLayout::CanvasRect(const Object& pObject) { return Place(pObject).rect; }

Vector2 RectLayout::ScaleAbove(const Object& pObject) {
    Vector2 scale{1, 1};
    // Stops below the canvas, whose own localScale is not part of the product, matching the scale
    // of 1 that Place starts from.
    for (const Object* at = pObject.Parent(); at && !at->GetComponent<Canvas>(); at = at->Parent()) {
        scale = {scale.x * at->localScale.x, scale.y * at->localScale.y};
    }
    return scale;
}

Vector2 RectLayout::OwnSize(const Object& pObject) {
    const Placed placed = Place(pObject);
    // Divides by the whole product, the object's own scale included, so changing a scale does not
    // change this size.
    const float sx = placed.scale.x == 0 ? 1 : placed.scale.x;
    const float sy = placed.scale.y == 0 ? 1 : placed.scale.y;
    return {placed.rect.width / sx, placed.rect.height / sy};
}

std::optional<Vector2> RectLayout::ScreenPivot(const Object& pObject) {
    const Canvas* canvas = CanvasOf(pObject);
    if (!pObject.rect || !canvas) return std::nullopt;
    const Rect r = Place(pObject).rect;
    const Vector2 pivot = pObject.rect->pivot;
    // The scaled rectangle serves here because scaling leaves the pivot point where it is.
    return Vector2{r.x + r.width * pivot.x, r.y + r.height * pivot.y} * canvas->ScaleFactor();
}

void RectLayout::SetScreenPivot(Object& pObject, Vector2 pScreen) {
    const std::optional<Vector2> now = ScreenPivot(pObject);
    if (!now) return;
    // CanvasOf cannot be null here, since ScreenPivot returned a value only after finding a
    // canvas.
    const float factor = CanvasOf(pObject)->ScaleFactor();
    const Vector2 scale = ScaleAbove(pObject);
    // Pixels become canvas units, then the parent's local units: a move of 60 pixels at factor 2
    // is 30 canvas units, and under a scale of 0.5 it adds 60 to localPosition.
    const Vector2 move = (pScreen - *now) / (factor == 0 ? 1 : factor);
    pObject.localPosition.x += move.x / (scale.x == 0 ? 1 : scale.x);
    pObject.localPosition.y += move.y / (scale.y == 0 ? 1 : scale.y);
}
