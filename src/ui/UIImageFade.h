#pragma once

#include "engine/Component.h"

class Image;

// Fades one image in and out, with an optional scale pop.
class UIImageFade : public Component {
public:
    // Fading in enables the image and a finished fade-out disables it.
    bool manageIsActive = true;
    // The image is disabled as soon as the component is created.
    bool closedAtStart = false;
    Image* image = nullptr;
    float currentScaleAnim = 0.0f;

    void FadeIn(float pDuration, float pScaleFrom);
    void FadeOut(float pDuration);
    void FadeOut(float pDuration, float pScaleTo);
    void FadeOutCompleted();
    void UpdateAnim(float pValue);
    float GetAlpha();

    void Awake() override;

private:
    Image* TheImage();
};
