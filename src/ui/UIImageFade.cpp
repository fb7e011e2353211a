#include "ui/UIImageFade.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"

Image* UIImageFade::TheImage() {
    if (!image) image = GetObject().GetComponent<Image>();
    return image;
}

void UIImageFade::Awake() {
    if (closedAtStart && TheImage()) image->SetEnabled(false);
}

void UIImageFade::FadeIn(float pDuration, float pScaleFrom) {
    Object& element = GetObject();
    element.GetScene()->Tweens().StopAll(element);
    if (manageIsActive && TheImage()) image->SetEnabled(true);
    TweenOptions options;
    options.time = pDuration;
    options.easeType = EaseType::linear;
    options.onUpdate = [this](float pValue) { UpdateAnim(pValue); };
    element.GetScene()->Tweens().ValueTo(element, 0.0f, 1.0f, options);
    currentScaleAnim = pScaleFrom;
    UpdateAnim(0.0f);
}

void UIImageFade::FadeOut(float pDuration) { FadeOut(pDuration, 1.0f); }

void UIImageFade::FadeOut(float pDuration, float pScaleTo) {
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

void UIImageFade::FadeOutCompleted() {
    if (manageIsActive && TheImage()) image->SetEnabled(false);
}

void UIImageFade::UpdateAnim(float pValue) {
    if (TheImage()) image->color.a = pValue;
    const float scale = currentScaleAnim + (1.0f - currentScaleAnim) * pValue;
    GetObject().localScale = {scale, scale, scale};
}

float UIImageFade::GetAlpha() { return TheImage() ? image->color.a : 0.0f; }
