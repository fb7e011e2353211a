#include "ui/UIFade.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"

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
    TweenOptions options;
    options.time = pDuration;
    options.easeType = EaseType::linear;
    options.onUpdate = [this](float pValue) { UpdateAnim(pValue); };
    element.GetScene()->Tweens().ValueTo(element, 0.0f, 1.0f, options);
    currentScaleAnim = pScaleFrom;
    UpdateAnim(0.0f);
}

void UIFade::FadeOut() { FadeOut(fadeOutSpeed, fadeOutScale); }

void UIFade::FadeOut(float pDuration) { FadeOut(pDuration, 1.0f); }

void UIFade::FadeOut(float pDuration, float pScaleTo) {
    Object& element = GetObject();
    TweenOptions options;
    options.time = pDuration;
    options.easeType = EaseType::linear;
    options.onUpdate = [this](float pValue) { UpdateAnim(pValue); };
    options.onComplete = [this] { FadeOutCompleted(); };
    element.GetScene()->Tweens().ValueTo(element, 1.0f, 0.0f, options);
    currentScaleAnim = pScaleTo;
    UpdateAnim(1.0f);
}

void UIFade::FadeOutCompleted() {
    if (manageIsActive) GetObject().SetActive(false);
}

void UIFade::UpdateAnim(float pValue) {
    CanvaGroup().alpha = pValue;
    const float scale = currentScaleAnim + (1.0f - currentScaleAnim) * pValue;
    GetObject().localScale = {scale, scale, scale};
}

float UIFade::GetAlpha() { return CanvaGroup().alpha; }

void UIFade::Activate(bool pActivate) {
    GetObject().SetActive(pActivate);
    if (pActivate) CanvaGroup().alpha = 1.0f;
}

void UIFade::Start() {
    if (closedAtStart) GetObject().SetActive(false);
}
