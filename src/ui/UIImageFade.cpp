/*
 * Drives one image's alpha and the element's scale from a single tween value. TheImage looks the
 * image up on first use and may return null, so each access tests it first; after that test the
 * image field itself can be used. The scale part runs even without an image.
 */
#include "ui/UIImageFade.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "ui/FadeTween.h"

Image* UIImageFade::TheImage() {
    if (!image) image = GetObject().GetComponent<Image>();
    return image;
}

void UIImageFade::Awake() {
    if (closedAtStart && TheImage()) image->SetEnabled(false);
}

void UIImageFade::FadeIn(float pDuration, float pScaleFrom) {
    Object& element = GetObject();
    // A fade-out still running would disable the image when it completed.
    element.GetScene()->Tweens().StopAll(element);
    if (manageIsActive && TheImage()) image->SetEnabled(true);
    FadeTween::Start(element, 0.0f, 1.0f, pDuration, [this](float pValue) { UpdateAnim(pValue); });
    currentScaleAnim = pScaleFrom;
    UpdateAnim(0.0f);
}

void UIImageFade::FadeOut(float pDuration) { FadeOut(pDuration, 1.0f); }

void UIImageFade::FadeOut(float pDuration, float pScaleTo) {
    FadeTween::Start(GetObject(), 1.0f, 0.0f, pDuration, [this](float pValue) { UpdateAnim(pValue); },
                     [this] { FadeOutCompleted(); });
    currentScaleAnim = pScaleTo;
    UpdateAnim(1.0f);
}

void UIImageFade::FadeOutCompleted() {
    if (manageIsActive && TheImage()) image->SetEnabled(false);
}

void UIImageFade::UpdateAnim(float pValue) {
    if (TheImage()) image->color.a = pValue;
    FadeTween::ApplyScale(GetObject(), currentScaleAnim, pValue);
}

// Reads 0 when there is no image.
float UIImageFade::GetAlpha() { return TheImage() ? image->color.a : 0.0f; }
