#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/Vector.h"

class Object;

// Slides a UI element between an open position (where the layout put it) and
// a closed one, a number of its own widths and heights away (in screen
// pixels). Positions are world positions (screen pixels for UI elements) or,
// with isLocal, local positions.
class UISlide : public Component {
public:
    Vector2 slideCloseDirection{0.0f, 0.0f};
    float animationDurationIn = 1.0f;
    float animationDurationOut = 1.0f;
    EaseType easeTypeIn = EaseType::linear;
    EaseType easeTypeOut = EaseType::linear;
    float delayIn = 0.0f;
    float delayOut = 0.0f;
    bool closedAtStart = false;
    bool isLocal = false;
    Vector3 openedPosition;
    Vector3 closedPosition;
    // Extra delay of the slide-in movement itself.
    float startDelay = 0.0f;

    // pInstant has no effect on sliding in.
    void SlideIn(bool pInstant);
    // pInstant deactivates the element where it stands.
    void SlideOut(bool pInstant);
    void SlideOutCompleted();
    void SetStartDelay(float pDelay) { startDelay = pDelay; }

    void Start() override;

    // The slide the screens use for panels and covers: closed and inactive at
    // start, moving in local space, easing out along a sine both ways.
    static UISlide& AddClosed(Object& pObject, Vector2 pCloseDirection, float pDuration);

private:
    // The two positions are taken once, at start or at the first slide before it.
    void Prepare();
    void PlaceAt(Vector3 pPosition);
    // A new slide replaces the one under way, as the tween library does for
    // two moves of one object: the older one never completes.
    void StopSliding();
    Routine SlideInRoutine();
    Routine SlideOutRoutine();

    bool prepared = false;
};
