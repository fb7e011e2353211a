/*
 * Plays a mark's whole appearance as one routine, which ends at once for a null mark or one
 * outside a scene.
 */
#include "parents/ErrorMark.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

Routine ErrorMark::Pop(Object* pMark) {
    if (!pMark || !pMark->GetScene()) co_return;
    TweenManager& tweens = pMark->GetScene()->Tweens();
    pMark->SetActive(true);
    pMark->localScale = {0, 0, 0};
    TweenOptions grow;
    grow.time = 0.4f;
    tweens.ScaleTo(*pMark, {1, 1, 1}, grow);
    // Counted from the start of the 0.4 second growth, so full size lasts about 1.6 seconds.
    co_await WaitForSeconds{2.0f};
    TweenOptions shrink;
    shrink.time = 1.0f;
    tweens.ScaleTo(*pMark, {0, 0, 0}, shrink);
    co_await WaitForSeconds{1.0f};
    pMark->SetActive(false);
}
