/*
 * Shows one paint pot and passes its selection on. Select leaves the look alone; SetIsSelected
 * swaps the sprite and scales the blob, and SetIsEnabled moves the cover. Absent images or a
 * missing cover are skipped.
 */
#include "canvas/Gouache.h"

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "ui/UISlide.h"

void Gouache::Start() {
    if (imgGouache) imgGouache->color = color;
    if (imgPaint) {
        imgPaint->color = color;
        imgPaint->GetObject().localScale = Vector3::Zero();
    }
    UpdateColor();
}

void Gouache::Select(bool) {
    const auto observers = OnGouacheChanged;
    for (const auto& observer : observers) observer(*this);
}

void Gouache::SetIsSelected(bool pIsSelected) {
    if (imgGouache) imgGouache->sprite = pIsSelected ? spriteGouacheSelected : spriteGouache;
    if (!imgPaint) return;
    Object& blob = imgPaint->GetObject();
    TweenManager& tweens = GetScene().Tweens();
    // Selection can flip again within the 0.35 seconds of a scaling, and two running at once would
    // pull the blob both ways.
    tweens.StopAll(blob);
    TweenOptions options;
    options.time = selectionTime;
    tweens.ScaleTo(blob, pIsSelected ? Vector3::One() : Vector3::Zero(), options);
}

void Gouache::SetIsEnabled(bool pIsEnabled, bool instant) {
    // A repeated state moves nothing, so UpdateColor() in Start leaves an enabled pot's cover
    // where it is.
    if (isEnabled == pIsEnabled) return;
    isEnabled = pIsEnabled;
    UISlide* cover = Cover();
    if (!cover) return;
    if (pIsEnabled) cover->SlideOut(instant);
    else cover->SlideIn(instant);
}

UISlide* Gouache::Cover() const {
    if (GetObject().ChildCount() == 0) return nullptr;
    return GetObject().GetChild(0)->GetComponent<UISlide>();
}
