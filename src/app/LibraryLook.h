#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Object.h"

class Button;
class Image;
class Label;
class Scene;

// The shared look of the drawings library's screens: colours and the few
// building blocks (panels, cards, round icon buttons, rounded pictures).
namespace LibraryLook {
inline const Color kSky = Color::FromBytes(0xFF, 0xF4, 0xD9);
inline const Color kShelf = Color::FromBytes(0xFF, 0xFF, 0xFF, 0x8C);
// Around a picture, so that its white triangles stand out from the frame.
inline const Color kFrame = Color::FromBytes(0xF1, 0xE4, 0xC9);
inline const Color kInk = Color::FromBytes(0x5B, 0x3F, 0x99);
inline const Color kSun = Color::FromBytes(0xFF, 0xE9, 0xA8);
inline const Color kSea = Color::FromBytes(0xCF, 0xE4, 0xFF);
// Under a picture: the colour of its empty triangles, so the mat and the picture read as one sheet.
inline const Color kPaper = Color::White();
// On screens of aspect 2 or more the rounded corners and the notch take about
// 130 pixels of a 1080-pixel-high screen: elements at the left edge move in by this, canvas units.
inline constexpr float kNotchMargin = 185.0f;
// The paint drops of the logo, also in the intro and on the loading screen.
inline const Color kPaint[] = {Color::FromBytes(0xF2, 0x4B, 0x4B), Color::FromBytes(0xFF, 0xA6, 0x2B), Color::FromBytes(0xFF, 0xD9, 0x3D),
                               Color::FromBytes(0x4C, 0xC2, 0x6B), Color::FromBytes(0x3D, 0x8B, 0xF2)};

// A scene-level canvas of the 2048x1536 reference that keeps its height, drawn at pSortingOrder.
Object& AddCanvas(Scene& pScene, const char* pName, int pSortingOrder);

// A child filling its parent.
Object& AddStretched(Object& pParent, const std::string& pName);
// A child of a fixed size at an anchor point of its parent.
Object& AddAt(Object& pParent, const std::string& pName, Vector2 pAnchor, Vector2 pSize, Vector3 pPosition = {});
Image& AddRounded(Object& pObject, const Color& pColor, float pRadius);
Image& AddIcon(Object& pObject, const std::string& pResource);
// A round picture button (the icon is the whole face).
Button& AddIconButton(Object& pParent, const std::string& pName, const std::string& pIcon, Vector2 pAnchor, float pSize,
                      Vector3 pPosition = {});
// A picture that keeps its shape within pMaxSize, on a white mat with rounded
// corners of pRadius that hugs it; the picture sits far enough inside for the
// mat's curves to pass outside its corners.
Image& AddMattedPicture(Object& pParent, const std::string& pName, Vector2 pMaxSize, float pRadius);
// The app's name as its logo shows it, filling pLogo.
Label& AddLogoWord(Object& pLogo, const Color& pColor);
}  // namespace LibraryLook
