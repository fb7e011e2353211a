/*
 * Assembles the widgets of the parent area's pages from engine components, placing new child
 * objects through LibraryLook. The builders hand back a reference to what they added, which the
 * caller goes on to fill or wire: a button gets no listener here and a scroll area comes back
 * empty. Buttons and input fields are put together from AddCard and AddText, and a button's
 * caption takes its colour from TextOn. Nothing is kept between calls.
 */
#include "app/ParentLook.h"

#include <cmath>

#include "app/LibraryLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "services/TranslatedText.h"
#include "ui/ScrollWhenShort.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

namespace {
// Undoes the sRGB curve for one channel in 0 to 1, with a straight segment near black: 0.5 becomes
// about 0.214.
float Linear(float pChannel) { return pChannel <= 0.04045f ? pChannel / 12.92f : std::pow((pChannel + 0.055f) / 1.055f, 2.4f); }

// Relative luminance, as contrast ratios are reckoned.
float Luminance(const Color& pColor) { return 0.2126f * Linear(pColor.r) + 0.7152f * Linear(pColor.g) + 0.0722f * Linear(pColor.b); }
}  // namespace

namespace ParentLook {
Color TextOn(const Color& pGround) {
    const float ground = Luminance(pGround);
    // White has luminance 1, so 1.05 is its side of the contrast ratio. On kOrange white reaches
    // about 2.1 and the ink about 6.2, so the ink is chosen.
    const float onWhite = 1.05f / (ground + 0.05f);
    // A ground darker than the ink gives less than 1 here, and white wins as it should.
    const float onInk = (ground + 0.05f) / (Luminance(kInk) + 0.05f);
    return onWhite >= onInk ? Color::White() : kInk;
}

Label& AddText(Object& pParent, const std::string& pName, const std::string& pKey, Vector2 pAnchor, Vector2 pSize, Vector3 pPosition,
               float pFontSize, const Color& pColor, TextAnchor pAlignment) {
    Object& object = LibraryLook::AddAt(pParent, pName, pAnchor, pSize, pPosition);
    Label& label = object.AddComponent<Label>();
    label.fontSize = pFontSize;
    label.maxFontSize = pFontSize;
    // A long translation may shrink to half the asked size; the maximum above keeps a short one
    // from growing.
    label.minFontSize = pFontSize * 0.5f;
    label.bestFit = true;
    label.color = pColor;
    label.alignment = pAlignment;
    // Without a key the text is left to the caller, as for the error mark's sign and the typed
    // text of a field.
    if (!pKey.empty()) object.AddComponent<TranslatedText>().textId = pKey;
    return label;
}

Button& AddTextButton(Object& pParent, const std::string& pName, const std::string& pKey, Vector2 pAnchor, Vector2 pSize,
                      Vector3 pPosition, const Color& pColor, float pFontSize) {
    Object& object = LibraryLook::AddAt(pParent, pName, pAnchor, pSize, pPosition);
    Image& face = AddCard(object, pColor, pSize.y * 0.3f);
    // Leaves 15 units free at each side of the caption and 5 above and below.
    AddText(object, "lblCaption", pKey, {0.5f, 0.5f}, {pSize.x - 30, pSize.y - 10}, {}, pFontSize, TextOn(pColor));
    Button& button = object.AddComponent<Button>();
    button.targetGraphic = &face;
    return button;
}

InputField& AddTextField(Object& pParent, const std::string& pName, const std::string& pPlaceholderKey, Vector2 pAnchor, Vector2 pSize,
                         Vector3 pPosition, float pFontSize) {
    Object& object = LibraryLook::AddAt(pParent, pName, pAnchor, pSize, pPosition);
    AddCard(object, kKey, 30.0f);
    InputField& field = object.AddComponent<InputField>();
    const Vector2 inner{pSize.x - 50, pSize.y - 20};
    // Shares its box, font size and alignment with the placeholder, so typed text starts where the
    // hint stood.
    field.textComponent = &AddText(object, "lblText", "", {0.5f, 0.5f}, inner, {}, pFontSize, kInk, TextAnchor::MiddleLeft);
    field.placeholder = &AddText(object, "lblPlaceholder", pPlaceholderKey, {0.5f, 0.5f}, inner, {}, pFontSize, kSoftInk, TextAnchor::MiddleLeft);
    return field;
}

Object& AddErrorMark(Object& pParent, const std::string& pName, Vector2 pAnchor, Vector3 pPosition) {
    Object& mark = LibraryLook::AddAt(pParent, pName, pAnchor, {110, 110}, pPosition);
    Image& disc = mark.AddComponent<Image>();
    disc.shape = Image::Shape::Ellipse;
    disc.color = kRed;
    disc.raycastTarget = false;
    AddText(mark, "lblMark", "", {0.5f, 0.5f}, {100, 100}, {}, 80.0f, Color::White()).text = "!";
    mark.SetActive(false);
    return mark;
}

Image& AddCard(Object& pObject, const Color& pColor, float pRadius) { return LibraryLook::AddRounded(pObject, pColor, pRadius); }

UIFade& AddFade(Object& pObject, bool pClosedAtStart) {
    UIFade& fade = pObject.AddComponent<UIFade>();
    fade.closedAtStart = pClosedAtStart;
    // The fade gets its own new CanvasGroup, so callers need not add one.
    fade.canvasGroup = &pObject.AddComponent<CanvasGroup>();
    return fade;
}

// Opening and closing share one duration and easing; pDirection is the way it closes.
UISlide& AddSlide(Object& pObject, Vector2 pDirection, float pDuration, bool pClosedAtStart) {
    UISlide& slide = pObject.AddComponent<UISlide>();
    slide.slideCloseDirection = pDirection;
    slide.animationDurationIn = pDuration;
    slide.animationDurationOut = pDuration;
    slide.easeTypeIn = EaseType::easeOutSine;
    slide.easeTypeOut = EaseType::easeOutSine;
    slide.isLocal = true;
    slide.closedAtStart = pClosedAtStart;
    return slide;
}
Object& AddScrollArea(Object& pView, const std::string& pContentName, float pDesignHeight, bool pCatchesDrags) {
    if (pCatchesDrags) pView.AddComponent<Image>().color = Color::Clear();
    ScrollView& scroll = pView.AddComponent<ScrollView>();
    scroll.horizontal = false;
    scroll.movementType = ScrollView::MovementType::Clamped;
    // Spans the view's width and hangs from its top edge, so a shorter view cuts off the bottom of
    // the page first.
    Object& content = pView.AddUiChild(pContentName, {{0, 1}, {1, 1}, {0.5f, 1}, {0, pDesignHeight}});
    scroll.content = &content;
    ScrollWhenShort& fit = pView.AddComponent<ScrollWhenShort>();
    fit.scrollView = &scroll;
    // Must equal the content's height set above, since the fit is judged by it.
    fit.designHeight = pDesignHeight;
    return content;
}
}  // namespace ParentLook
