/*
 * Moves an element between two positions with a routine that waits and then starts a tween.
 * Prepare fixes both positions once, so the direction, isLocal and closedAtStart must be set
 * before Start or the first slide. Each slide of an active element first stops the routine and
 * tweens under way, which keeps an old slide-out from deactivating an element that is opening.
 */
#include "ui/UISlide.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace {
const char* const kSlideIn = "SlideIn";
const char* const kSlideOut = "SlideOut";
}  // namespace

void UISlide::Start() { Prepare(); }

void UISlide::Prepare() {
    if (prepared) return;
    prepared = true;
    Object& element = GetObject();
    openedPosition = isLocal ? element.localPosition : element.Position();
    // World positions of UI elements are screen pixels: the rectangle's size
    // times the canvas's scale factor.
    const Vector2 size = RectLayout::OwnSize(element);
    const Canvas* canvas = RectLayout::CanvasOf(element);
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Direction (-1, 0) with a size of 200 x 100 and scale 2 gives (-400, 0), one scaled width to
    // the left.
    const Vector2 offset{size.x * scale * slideCloseDirection.x, size.y * scale * slideCloseDirection.y};
    closedPosition = openedPosition + Vector3(offset);
    if (closedAtStart) {
        PlaceAt(closedPosition);
        element.SetActive(false);
    }
}

void UISlide::PlaceAt(Vector3 pPosition) {
    if (isLocal) GetObject().localPosition = pPosition;
    else GetObject().SetPosition(pPosition);
}

void UISlide::StopSliding() {
    StopRoutine(kSlideIn);
    StopRoutine(kSlideOut);
    if (Scene* scene = GetObject().GetScene()) scene->Tweens().StopAll(GetObject());
}

void UISlide::SlideIn(bool) {
    // With closedAtStart this can close and deactivate the element, so it has to come before
    // SetActive(true).
    Prepare();
    StopSliding();
    GetObject().SetActive(true);
    // Under an inactive parent the element is put at its open position at once, without delay or
    // tween.
    if (GetObject().ActiveInHierarchy()) StartRoutine(SlideInRoutine(), kSlideIn);
    else PlaceAt(openedPosition);
}

void UISlide::SlideOut(bool pInstant) {
    Prepare();
    if (!GetObject().ActiveInHierarchy()) {
        PlaceAt(closedPosition);
        return;
    }
    StopSliding();
    if (pInstant) SlideOutCompleted();
    else StartRoutine(SlideOutRoutine(), kSlideOut);
}

void UISlide::SlideOutCompleted() { GetObject().SetActive(false); }

Routine UISlide::SlideInRoutine() {
    // delayIn passes before the tween exists; startDelay is then applied by the tween, so the two
    // add up.
    co_await WaitForSeconds{delayIn};
    TweenOptions options;
    options.time = animationDurationIn;
    options.easeType = easeTypeIn;
    options.isLocal = isLocal;
    options.delay = startDelay;
    GetScene().Tweens().MoveTo(GetObject(), openedPosition, options);
}

Routine UISlide::SlideOutRoutine() {
    co_await WaitForSeconds{delayOut};
    TweenOptions options;
    options.time = animationDurationOut;
    options.easeType = easeTypeOut;
    options.isLocal = isLocal;
    // Deactivation waits for the end of the movement, so the element stays active until then.
    options.onComplete = [this] { SlideOutCompleted(); };
    GetScene().Tweens().MoveTo(GetObject(), closedPosition, options);
}

UISlide& UISlide::AddClosed(Object& pObject, Vector2 pCloseDirection, float pDuration) {
    UISlide& slide = pObject.AddComponent<UISlide>();
    slide.slideCloseDirection = pCloseDirection;
    slide.animationDurationIn = pDuration;
    slide.animationDurationOut = pDuration;
    slide.easeTypeIn = EaseType::easeOutSine;
    slide.easeTypeOut = EaseType::easeOutSine;
    slide.isLocal = true;
    slide.closedAtStart = true;
    return slide;
}
