#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/ui/Label.h"

class Button;
class Image;
class InputField;
class UIFade;
class UISlide;

// The parent area's look: calm colours for grown-ups and the building blocks
// of its pages (translated texts, text buttons, panels, fades and slides).
// Every size is in canvas units of the 1536-high reference.
namespace ParentLook {
inline const Color kPage = Color::FromBytes(0xF4, 0xF7, 0xFB);
inline const Color kCard = Color::White();
inline const Color kInk = Color::FromBytes(0x2B, 0x33, 0x45);
inline const Color kSoftInk = Color::FromBytes(0x5C, 0x67, 0x7D);
// Deep enough that white text on them, and they as text on the page, the
// cards and the keys, keep a contrast of at least 4.5:1.
inline const Color kBlue = Color::FromBytes(0x1D, 0x5F, 0xE0);
inline const Color kGreen = Color::FromBytes(0x13, 0x7A, 0x3A);
inline const Color kRed = Color::FromBytes(0xC9, 0x30, 0x2C);
// Bright: it takes the ink, not white.
inline const Color kOrange = Color::FromBytes(0xFF, 0x9F, 0x1C);
inline const Color kKey = Color::FromBytes(0xE8, 0xEE, 0xF8);
inline const Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
// The smallest button; the parent area's canvases make it at least 9 mm on any display.
constexpr float kMinTouch = 130.0f;
constexpr float kTitleBarHeight = 1536.0f * 0.145f;

// The ink or white, whichever stands out more on pGround.
Color TextOn(const Color& pGround);
// A label child at an anchor point; a non-empty key makes it a translated text.
Label& AddText(Object& pParent, const std::string& pName, const std::string& pKey, Vector2 pAnchor, Vector2 pSize, Vector3 pPosition,
               float pFontSize, const Color& pColor = kInk, TextAnchor pAlignment = TextAnchor::MiddleCenter);
// A rounded button with a translated caption.
Button& AddTextButton(Object& pParent, const std::string& pName, const std::string& pKey, Vector2 pAnchor, Vector2 pSize,
                      Vector3 pPosition, const Color& pColor, float pFontSize = 48.0f);
// A one-line input field with a translated placeholder.
InputField& AddTextField(Object& pParent, const std::string& pName, const std::string& pPlaceholderKey, Vector2 pAnchor, Vector2 pSize,
                         Vector3 pPosition, float pFontSize = 56.0f);
// A round red mark beside a field, hidden until an error pops it.
Object& AddErrorMark(Object& pParent, const std::string& pName, Vector2 pAnchor, Vector3 pPosition);
Image& AddCard(Object& pObject, const Color& pColor = kCard, float pRadius = 36.0f);
UIFade& AddFade(Object& pObject, bool pClosedAtStart);
UISlide& AddSlide(Object& pObject, Vector2 pDirection, float pDuration, bool pClosedAtStart);
// Makes pView a vertical scroll view over a new content object laid out for
// pDesignHeight, which scrolls only where the view is shorter (a landscape
// phone); pCatchesDrags lets a drag on the view's empty parts scroll it too.
Object& AddScrollArea(Object& pView, const std::string& pContentName, float pDesignHeight, bool pCatchesDrags);
}  // namespace ParentLook
