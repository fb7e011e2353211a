/*
 * Runs one paint pot's look and passes its selection on. Select only tells the observers; the
 * selected look changes when SetIsSelected is called. Start tints the images and shrinks the paint
 * blob to nothing, ready to grow. Images the layout left out are skipped.
 */
#include "canvas/Gouache.h"

#include <cmath>

#include "account/AccountManager.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "ui/UISlide.h"

void Gouache::OnEnable() {
    // The setting may have changed in the parent area since the pots were last shown.
    ShowShape(AccountManager::Instance().PotShapes());
}

void Gouache::Start() {
    if (imgGouache) imgGouache->color = color;
    for (Image* shape : {imgShape, imgPaintShape}) {
        if (shape) shape->color = ShapeInk(color);
    }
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
    // Ends a scaling still under way, so that quick changes of selection do not leave two tweens
    // pulling at the same blob.
    tweens.StopAll(blob);
    TweenOptions options;
    options.time = selectionTime;
    tweens.ScaleTo(blob, pIsSelected ? Vector3::One() : Vector3::Zero(), options);
}

void Gouache::SetIsEnabled(bool pIsEnabled, bool instant) {
    // A repeated call with the same state does not start the slide again.
    if (isEnabled == pIsEnabled) return;
    isEnabled = pIsEnabled;
    UISlide* cover = Cover();
    if (!cover) return;
    if (pIsEnabled) cover->SlideOut(instant);
    else cover->SlideIn(instant);
}

UISlide* Gouache::Cover() const {
    if (GetObject().ChildCount() == 0) return nullptr;
    // The cover must stay the first child: another object put before it would be asked for the
    // UISlide instead.
    return GetObject().GetChild(0)->GetComponent<UISlide>();
}

void Gouache::ShowShape(bool pShown) {
    for (Image* shape : {imgShape, imgPaintShape}) {
        if (shape) shape->SetEnabled(pShown);
    }
}

bool Gouache::ShowsShape() const { return imgShape && imgShape->IsEnabled(); }

Color Gouache::ShapeInk(const Color& pPotColor) {
    // Relative luminance of the sRGB colour, as for text contrast.
    const auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const float luminance = 0.2126f * linear(pPotColor.r) + 0.7152f * linear(pPotColor.g) + 0.0722f * linear(pPotColor.b);
    // Yellow (253, 216, 53) comes to about 0.70 and gets dark ink; orange (251, 140, 0) comes to
    // about 0.39 and gets white.
    return luminance > 0.45f ? Color::FromBytes(40, 40, 40) : Color::White();
}
