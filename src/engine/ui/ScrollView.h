#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/PointerEvents.h"

// A draggable viewport over a content object. The viewport is the view's own
// rectangle; content is usually its child. Dragging moves the content along
// the enabled axes; on release it glides on with its velocity, which decays by
// decelerationRate per second, and comes back inside the viewport (elastic) or
// never leaves it (clamped).
//
// The drag steps are public so that other components can drive them: a
// component on the same object that handles drags hears the same drag events
// (see IPointerHandler), may disable this view for the rest of a drag, and
// may pass the drag on to another view by calling its OnBeginDrag, OnDrag and
// OnEndDrag.
//
// Positions and velocity are in the content's local units (its localPosition);
// the normalised position runs from 0 (left, bottom) to 1 (right, top).
// The renderer clips the content to the viewport.
class ScrollView : public Component, public IPointerHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Object* content = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the content takes, roughly, to spring back inside.
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the velocity left after one second.
    float decelerationRate = 0.135f;
    Vector2 velocity;

    Vector2 NormalizedPosition();
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float pValue);
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float pValue);

    void StopMovement() { velocity = {}; }
    bool IsDragging() const { return dragging; }

    // Called with the normalised position whenever the content moves.
    void AddValueChangedListener(std::function<void(Vector2)> pListener) { lstOnValueChanged.push_back(std::move(pListener)); }

    bool HandlesDrag() const override { return true; }
    void OnInitializePotentialDrag(PointerEventData& pData) override;
    void OnBeginDrag(PointerEventData& pData) override;
    void OnDrag(PointerEventData& pData) override;
    void OnEndDrag(PointerEventData& pData) override;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };

    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 pDelta) const;
    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 pPosition);
    Vector2 CursorInContentUnits(Vector2 pScreen) const;
    float NormalizedAlong(int pAxis);
    void SetNormalizedAlong(int pAxis, float pValue);
    void Glide(float pDeltaTime);
    void ReportChange();

    Bounds viewBounds, contentBounds;
    Bounds previousViewBounds, previousContentBounds;
    Vector2 previousPosition;
    bool hasPrevious = false;
    bool dragging = false;
    Vector2 pointerStart;
    Vector2 contentStart;
    std::vector<std::function<void(Vector2)>> lstOnValueChanged;
};
