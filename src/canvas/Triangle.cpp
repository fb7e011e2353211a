#include "canvas/Triangle.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace {
const Color kVeil{0.0f, 0.0f, 0.0f, 0.5f};
}

Color Triangle::GetColor() const { return spriteFront->color; }

void Triangle::Awake() {
    // A triangle disabled before it first woke keeps its veil.
    if (isEnabled) ShowBack(false);
}

void Triangle::ShowBack(bool pShown) { spriteBack->GetObject().SetActive(pShown); }

void Triangle::StopAnimation() {
    Object& front = spriteFront->GetObject();
    if (Scene* scene = front.GetScene()) scene->Tweens().StopAll(front);
    front.localScale = Vector3::One();
    front.localPosition = Vector3::Zero();
}

bool Triangle::SetColor(const Color& pNewColor, bool pAnimate) {
    if (!isEnabled || pNewColor == GetColor()) return false;
    if (!pAnimate) {
        // Loading a drawing shows its colours at once, also over a change still growing in.
        StopAnimation();
        ShowBack(false);
        spriteFront->color = pNewColor;
        return true;
    }
    lastColor = GetColor().WithAlpha(1.0f);
    spriteBack->color = lastColor;
    ShowBack(true);

    // A change started during another replaces its movement, as the tween
    // library does for two moves of one object.
    StopAnimation();
    spriteFront->color = pNewColor;
    Object& front = spriteFront->GetObject();
    front.localScale = Vector3::Zero();
    front.localPosition = {animationOffset, -animationOffset, 0.0f};

    TweenOptions move;
    move.time = animationTime;
    move.isLocal = true;
    move.onComplete = [this] { OnAnimationComplete(); };
    TweenManager& tweens = front.GetScene()->Tweens();
    tweens.MoveTo(front, Vector3::Zero(), move);
    TweenOptions scale;
    scale.time = animationTime;
    tweens.ScaleTo(front, Vector3::One(), scale);
    return true;
}

void Triangle::OnAnimationComplete() { ShowBack(false); }

void Triangle::SetIsEnabled(bool pIsEnabled) {
    isEnabled = pIsEnabled;
    if (pIsEnabled) {
        spriteBack->sortingOrder = backSortingOrder;
        spriteBack->color = Color::White();
        ShowBack(false);
        return;
    }
    StopAnimation();
    spriteBack->sortingOrder = veilSortingOrder;
    spriteBack->color = kVeil;
    ShowBack(true);
}
