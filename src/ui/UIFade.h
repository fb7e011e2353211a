#pragma once

#include "engine/Component.h"

class CanvasGroup;

// Fades a panel's transparency group in and out, with an optional scale pop.
class UIFade : public Component {
public:
    // Durations in seconds, despite the names.
    float fadeInSpeed = 0.25f;
    float fadeOutSpeed = 0.25f;
    float fadeInScale = 1.0f;
    float fadeOutScale = 1.0f;
    // Fading in activates the element and a finished fade-out deactivates it.
    bool manageIsActive = true;
    bool closedAtStart = false;
    CanvasGroup* canvasGroup = nullptr;
    // The scale at alpha 0 for the running fade.
    float currentScaleAnim = 0.0f;

    CanvasGroup& CanvaGroup();

    void FadeIn();
    void FadeIn(float pDuration, float pScaleFrom);
    void FadeOut();
    void FadeOut(float pDuration);
    void FadeOut(float pDuration, float pScaleTo);
    void FadeOutCompleted();
    void UpdateAnim(float pValue);
    float GetAlpha();
    // At once; activating also makes the element fully opaque.
    void Activate(bool pActivate);

    // Closes the element when closedAtStart, unless a fade or Activate came first
    // (a panel first shown by a fade starts in that very frame).
    void Start() override;

private:
    bool shownBeforeStart = false;
};
