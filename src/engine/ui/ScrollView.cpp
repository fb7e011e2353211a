/*
 * Scrolls a content object inside this object's rectangle by changing the content's localPosition.
 * Drags place the content from the pointer's travel since the drag began, while the per-frame
 * update measures the drag's speed and, after release, glides on or springs back to the edge. All
 * limits come from viewBounds and contentBounds, which UpdateBounds computes in the content's
 * local units; they are stale after each move until it runs again. ReportChange closes every frame
 * that has content, comparing with the state it stored the frame before.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"

namespace {
float& At(Vector2& pVector, int pAxis) { return pAxis == 0 ? pVector.x : pVector.y; }
float At(const Vector2& pVector, int pAxis) { return pAxis == 0 ? pVector.x : pVector.y; }

// Resistance of a drag past the edge: the further out, the less it follows.
float RubberDelta(float pOverStretching, float pViewSize) {
    if (pViewSize <= 0) return 0;
    // Approaches the view's size but never reaches it: 100 past the edge of a 100 view gives (1 -
    // 1 / 1.55) * 100, about 35.5.
    const float magnitude = (1.0f - 1.0f / (std::fabs(pOverStretching) * 0.55f / pViewSize + 1.0f)) * pViewSize;
    return pOverStretching < 0 ? -magnitude : magnitude;
}

// A critically damped spring towards pTarget that lands without overshoot.
float SmoothDamp(float pCurrent, float pTarget, float& pSpeed, float pSmoothTime, float pDeltaTime) {
    const float smoothTime = std::max(0.0001f, pSmoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * pDeltaTime;
    // A polynomial approximation of exp(-x), which stays between 0 and 1 even for a long frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = pCurrent - pTarget;
    const float temp = (pSpeed + omega * change) * pDeltaTime;
    pSpeed = (pSpeed - omega * temp) * decay;
    float output = pTarget + (change + temp) * decay;
    // True when the step reached or passed the target from either side; the value then lands on it
    // and the speed is dropped.
    if ((pTarget - pCurrent > 0.0f) == (output > pTarget)) {
        output = pTarget;
        pSpeed = 0.0f;
    }
    return output;
}

Rect InUnits(const Rect& pRect, Vector2 pScale) {
    const float sx = pScale.x == 0 ? 1 : pScale.x;
    const float sy = pScale.y == 0 ? 1 : pScale.y;
    return {pRect.x / sx, pRect.y / sy, pRect.width / sx, pRect.height / sy};
}
}  // namespace

Vector2 ScrollView::ContentPosition() const { return content ? content->localPosition.XY() : Vector2{}; }

// An axis that is switched off keeps its coordinate, so callers can pass a full position without
// checking.
void ScrollView::SetContentPosition(Vector2 pPosition) {
    if (!content) return;
    if (horizontal) content->localPosition.x = pPosition.x;
    if (vertical) content->localPosition.y = pPosition.y;
}

// Gives pointer travel the same unit as the content's localPosition, so that the content follows
// the finger one to one whatever the canvas factor and the scales above it.
Vector2 ScrollView::CursorInContentUnits(Vector2 pScreen) const {
    const Canvas* canvas = RectLayout::CanvasOf(GetObject());
    const float factor = canvas ? canvas->ScaleFactor() : 1.0f;
    const Vector2 scale = content ? RectLayout::ScaleAbove(*content) : Vector2{1, 1};
    return {pScreen.x / factor / (scale.x == 0 ? 1 : scale.x), pScreen.y / factor / (scale.y == 0 ? 1 : scale.y)};
}

void ScrollView::UpdateBounds() {
    if (!content) return;
    // A fitted group changes the content's size, so it must rebuild before the rectangles are
    // read.
    if (auto* group = content->GetComponent<LayoutGroup>(); group && group->IsEnabled()) group->Rebuild();
    // Both rectangles in the content's local units, so that moving the
    // content by d moves its bounds by d.
    const Vector2 scale = RectLayout::ScaleAbove(*content);
    const Rect view = InUnits(RectLayout::CanvasRect(GetObject()), scale);
    const Rect box = InUnits(RectLayout::CanvasRect(*content), scale);
    viewBounds = {{view.x, view.y}, {view.x + view.width, view.y + view.height}};
    contentBounds = {{box.x, box.y}, {box.x + box.width, box.y + box.height}};
    // Content smaller than the view counts as the view's size, placed by its pivot.
    const Vector2 pivot = content->rect ? content->rect->pivot : Vector2{0.5f, 0.5f};
    for (int axis = 0; axis < 2; ++axis) {
        // A content 100 high with its pivot at the top (1.0) in a 300 view has an excess of 200,
        // all of it added below, so the content rests at the view's top.
        const float excess = At(viewBounds.Size(), axis) - At(contentBounds.Size(), axis);
        if (excess <= 0) continue;
        At(contentBounds.min, axis) -= excess * At(pivot, axis);
        At(contentBounds.max, axis) += excess * (1.0f - At(pivot, axis));
    }
}

// Returns the correction that brings the content back to the edge if it were moved by pDelta. With
// a view from 0 to 300 and content from -50 to 350, a move of 80 puts the left edge at 30, so the
// offset is -30. UpdateBounds has made the content at least as large as the view, so at most one
// edge per axis can show a gap.
Vector2 ScrollView::CalculateOffset(Vector2 pDelta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Vector2 min = contentBounds.min + pDelta;
    const Vector2 max = contentBounds.max + pDelta;
    if (horizontal) {
        if (min.x > viewBounds.min.x) offset.x = viewBounds.min.x - min.x;
        else if (max.x < viewBounds.max.x) offset.x = viewBounds.max.x - max.x;
    }
    if (vertical) {
        if (max.y < viewBounds.max.y) offset.y = viewBounds.max.y - max.y;
        else if (min.y > viewBounds.min.y) offset.y = viewBounds.min.y - min.y;
    }
    return offset;
}

float ScrollView::NormalizedAlong(int pAxis) {
    UpdateBounds();
    const float hidden = At(contentBounds.Size(), pAxis) - At(viewBounds.Size(), pAxis);
    // With nothing to scroll the division below would blow up, so the answer is just one end or
    // the other.
    if (hidden <= 0.001f) return At(viewBounds.min, pAxis) > At(contentBounds.min, pAxis) ? 1.0f : 0.0f;
    // 0 shows the left or bottom end, 1 the right or top: content 500 long in a 300 view, starting
    // 50 before it, gives 50 / 200 = 0.25.
    return (At(viewBounds.min, pAxis) - At(contentBounds.min, pAxis)) / hidden;
}

void ScrollView::SetNormalizedAlong(int pAxis, float pValue) {
    if (!content) return;
    UpdateBounds();
    const float hidden = At(contentBounds.Size(), pAxis) - At(viewBounds.Size(), pAxis);
    // The inverse of NormalizedAlong: 0.25 with 200 hidden puts the content's start 50 before the
    // view's. pValue is not clamped, so values outside 0 to 1 place the content past an edge.
    const float wantedMin = At(viewBounds.min, pAxis) - pValue * hidden;
    Vector2 position = ContentPosition();
    At(position, pAxis) += wantedMin - At(contentBounds.min, pAxis);
    // Writes the coordinate directly, so this also works on an axis that is switched off for
    // dragging.
    if (pAxis == 0) content->localPosition.x = position.x;
    else content->localPosition.y = position.y;
    // Leftover speed would carry the content away from the position just set.
    At(velocity, pAxis) = 0.0f;
    UpdateBounds();
}

Vector2 ScrollView::NormalizedPosition() { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }

float ScrollView::HorizontalNormalizedPosition() { return NormalizedAlong(0); }
void ScrollView::SetHorizontalNormalizedPosition(float pValue) { SetNormalizedAlong(0, pValue); }
float ScrollView::VerticalNormalizedPosition() { return NormalizedAlong(1); }
void ScrollView::SetVerticalNormalizedPosition(float pValue) { SetNormalizedAlong(1, pValue); }

void ScrollView::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollView::OnBeginDrag(PointerEventData& pData) {
    if (!content || !IsActiveAndEnabled()) return;
    UpdateBounds();
    pointerStart = CursorInContentUnits(pData.position);
    contentStart = ContentPosition();
    dragging = true;
}

void ScrollView::OnDrag(PointerEventData& pData) {
    if (!dragging || !IsActiveAndEnabled()) return;
    UpdateBounds();
    // Counts from the start of the drag instead of adding up steps, so after a pull past the edge
    // the content lines up with the finger again on the way back.
    Vector2 position = contentStart + (CursorInContentUnits(pData.position) - pointerStart);
    const Vector2 offset = CalculateOffset(position - ContentPosition());
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            // The offset has put the content on the edge; this gives back a damped part of the
            // pull. Dragged 100 past the edge of a 300 view, it ends about 46.5 past it.
            if (At(offset, axis) != 0) At(position, axis) -= RubberDelta(At(offset, axis), At(viewBounds.Size(), axis));
        }
    }
    SetContentPosition(position);
    UpdateBounds();
}

// The velocity stays, and Glide carries on from it at the next update.
void ScrollView::OnEndDrag(PointerEventData&) { dragging = false; }

void ScrollView::OnDisable() {
    dragging = false;
    velocity = {};
}

void ScrollView::Glide(float pDeltaTime) {
    const Vector2 offset = CalculateOffset({});
    // During a drag the velocity must stay undamped here, since Update measures it from the
    // pointer's movement.
    if (dragging || (offset == Vector2{} && velocity == Vector2{})) return;
    Vector2 position = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float& speed = At(velocity, axis);
        if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
            // Position plus offset is the edge itself. The speed goes in by reference, so a fling
            // that crosses the edge flows into the spring without a jump.
            At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, elasticity, pDeltaTime);
            if (std::fabs(speed) < 1.0f) speed = 0.0f;
        } else if (inertia) {
            // The rate is the share of speed left after one second, so the result does not depend
            // on the frame rate: a rate of 0.25 halves the speed in 0.5 s, in one frame or in
            // many.
            speed *= std::pow(decelerationRate, pDeltaTime);
            if (std::fabs(speed) < 1.0f) speed = 0.0f;
            At(position, axis) += speed * pDeltaTime;
        } else {
            speed = 0.0f;
        }
    }
    // The bounds still describe the content before this step, so the planned move is passed as the
    // delta.
    if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - ContentPosition());
    SetContentPosition(position);
    UpdateBounds();
}

void ScrollView::ReportChange() {
    const bool changed = ContentPosition() != previousPosition || !(viewBounds == previousViewBounds) ||
                         !(contentBounds == previousContentBounds);
    // The first pass only stores the state, as there is nothing yet to compare with.
    if (hasPrevious && changed) {
        const Vector2 normalized = NormalizedPosition();
        auto listeners = lstOnValueChanged;
        for (auto& listener : listeners) listener(normalized);
    }
    // Read after the listeners have run, so a scroll position set by a listener becomes the new
    // baseline and is not reported again next frame.
    previousPosition = ContentPosition();
    previousViewBounds = viewBounds;
    previousContentBounds = contentBounds;
    hasPrevious = true;
}

void ScrollView::Start() {
    if (!content) Log::Warning("ScrollView on \"" + Name() + "\" has no content; it will not scroll");
}

void ScrollView::Update() {
    if (!content) return;
    UpdateBounds();
    const float deltaTime = Time::deltaTime;
    if (deltaTime > 0) {
        Glide(deltaTime);
        if (dragging && inertia && hasPrevious) {
            const Vector2 measured = (ContentPosition() - previousPosition) / deltaTime;
            // Smooths out jitter between frames: at 0.02 s the blend is 0.2, so from rest a
            // measured 500 gives 100. From 0.1 s upwards the measured speed is taken whole.
            const float blend = std::min(1.0f, deltaTime * 10.0f);
            velocity = velocity + (measured - velocity) * blend;
        }
    }
    // Must come last, because the speed above is measured against the previousPosition that this
    // call overwrites.
    ReportChange();
}
