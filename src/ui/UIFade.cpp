/*
 * Runs each fade as a linear tween whose values pass through UpdateAnim, which sets the group's
 * alpha and the element's scale together. The scale at alpha 0 is kept in currentScaleAnim, so a
 * later fade replaces it for all callbacks.
 */
#include "ui/UIFade.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/FadeTween.h"

// Finds the group on first use, adds one if the element has none, and keeps the pointer.
CanvasGroup& UIFade::CanvaGroup() {
    if (!canvasGroup) canvasGroup = GetObject().GetComponent<CanvasGroup>();
    if (!canvasGroup) canvasGroup = &GetObject().AddComponent<CanvasGroup>();
    return *canvasGroup;
}

void UIFade::FadeIn() { FadeIn(fadeInSpeed, fadeInScale); }

void UIFade::FadeIn(float pDuration, float pScaleFrom) {
    Object& element = GetObject();
    element.GetScene()->Tweens().StopAll(element);
    if (manageIsActive) element.SetActive(true);
    shownBeforeStart = true;
    FadeTween::Start(element, 0.0f, 1.0f, pDuration, [this](float pValue) { UpdateAnim(pValue); });
    currentScaleAnim = pScaleFrom;
    // Applies the first value without waiting for the tween, so currentScaleAnim must be set
    // before. From 0.8, alpha 0.5 gives a scale of 0.9.
    UpdateAnim(0.0f);
}

void UIFade::FadeOut() { FadeOut(fadeOutSpeed, fadeOutScale); }

void UIFade::FadeOut(float pDuration) { FadeOut(pDuration, 1.0f); }

void UIFade::FadeOut(float pDuration, float pScaleTo) {
    FadeTween::Start(GetObject(), 1.0f, 0.0f, pDuration, [this](float pValue) { UpdateAnim(pValue); },
                     [this] { FadeOutCompleted(); });
    currentScaleAnim = pScaleTo;
    UpdateAnim(1.0f);
}

void UIFade::FadeOutCompleted() {
    if (manageIsActive) GetObject().SetActive(false);
}

void UIFade::UpdateAnim(float pValue) {
    CanvaGroup().alpha = pValue;
    FadeTween::ApplyScale(GetObject(), currentScaleAnim, pValue);
}

float UIFade::GetAlpha() { return CanvaGroup().alpha; }

void UIFade::Activate(bool pActivate) {
    GetObject().SetActive(pActivate);
    // Deactivating clears the flag again, so a later Start still obeys closedAtStart.
    shownBeforeStart = pActivate;
    if (pActivate) CanvaGroup().alpha = 1.0f;
}

void UIFade::Start() {
    if (closedAtStart && !shownBeforeStart) GetObject().SetActive(false);
}
