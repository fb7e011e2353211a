/*
 * Bounces the button when its save flag goes from false to true, unless a tween already runs on
 * it.
 */
#include "canvas/SaveButtonAnimator.h"

#include "engine/Object.h"
#include "engine/Scene.h"

void SaveButtonAnimator::SetSave(bool pSave) {
    const bool rising = pSave && !save;
    // Stored before the early returns, so a rise without a scene is used up and needs a false
    // before the next bounce.
    save = pSave;
    if (!rising || !GetObject().GetScene()) return;
    TweenManager& tweens = GetObject().GetScene()->Tweens();
    if (tweens.HasTweens(GetObject())) return;
    TweenOptions options;
    options.time = punchTime;
    tweens.PunchScale(GetObject(), {punchAmount, punchAmount, 0.0f}, options);
}
