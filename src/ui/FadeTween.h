#pragma once

#include <functional>

#include "engine/Object.h"
#include "engine/Scene.h"

// The linear alpha ramp that UIFade and UIImageFade run, with the scale pop
// that goes with it.
class FadeTween {
public:
    // Tweens from pFrom to pTo over pDuration seconds on pElement.
    static void Start(Object& pElement, float pFrom, float pTo, float pDuration, std::function<void(float)> pOnUpdate,
                      std::function<void()> pOnComplete = {}) {
        TweenOptions options;
        options.time = pDuration;
        options.easeType = EaseType::linear;
        options.onUpdate = std::move(pOnUpdate);
        options.onComplete = std::move(pOnComplete);
        pElement.GetScene()->Tweens().ValueTo(pElement, pFrom, pTo, options);
    }

    // The element's scale at alpha pValue: pScaleAtZero when transparent, 1 when opaque.
    static void ApplyScale(Object& pElement, float pScaleAtZero, float pValue) {
        const float scale = pScaleAtZero + (1.0f - pScaleAtZero) * pValue;
        pElement.localScale = {scale, scale, scale};
    }
};
