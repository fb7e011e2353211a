/*
 * Creates the UI objects that the library's screens are assembled from, and returns a reference to
 * each so that the caller can finish setting it up. AddStretched and AddAt place an object,
 * AddRounded and AddIcon give it an image, and the icon button and matted picture combine these
 * steps. The functions keep no state; what they create hangs under the parent or scene passed in.
 */
#include "app/LibraryLook.h"

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "services/TranslatedText.h"
#include "ui/PictureFitter.h"

namespace LibraryLook {
namespace {
// A corner of the picture at this share of the radius from both edges lies inside the curve (above 1 - 1/sqrt 2).
constexpr float kPictureInsetShare = 0.4f;
}  // namespace

Object& AddStretched(Object& pParent, const std::string& pName) {
    // The anchors span the whole parent and the size is a difference from it, so zero means
    // exactly as large as the parent.
    return pParent.AddUiChild(pName, RectTransform{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
}

Object& AddAt(Object& pParent, const std::string& pName, Vector2 pAnchor, Vector2 pSize, Vector3 pPosition) {
    // Both anchors are the same point, so pSize is the real size, and pPosition moves the object's
    // centre away from that point.
    return pParent.AddUiChild(pName, RectTransform{pAnchor, pAnchor, {0.5f, 0.5f}, pSize}, pPosition);
}

Image& AddRounded(Object& pObject, const Color& pColor, float pRadius) {
    Image& image = pObject.AddComponent<Image>();
    image.color = pColor;
    image.cornerRadius = pRadius;
    return image;
}

Image& AddIcon(Object& pObject, const std::string& pResource) {
    Image& image = pObject.AddComponent<Image>();
    image.sprite = Sprite::FromResource(pResource);
    image.preserveAspect = true;
    return image;
}

Button& AddIconButton(Object& pParent, const std::string& pName, const std::string& pIcon, Vector2 pAnchor, float pSize,
                      Vector3 pPosition) {
    Object& object = AddAt(pParent, pName, pAnchor, {pSize, pSize}, pPosition);
    Image& image = AddIcon(object, pIcon);
    Button& button = object.AddComponent<Button>();
    button.targetGraphic = &image;
    return button;
}

Image& AddMattedPicture(Object& pParent, const std::string& pName, Vector2 pMaxSize, float pRadius) {
    Object& mat = AddAt(pParent, "imgMat", {0.5f, 0.5f}, pMaxSize);
    AddRounded(mat, kPaper, pRadius).raycastTarget = false;
    // With a radius of 40 the inset is 16: the picture's corner is then about 34 from the centre
    // of the mat's curve, inside its radius.
    const float inset = pRadius * kPictureInsetShare;
    // Stretched with a negative size, the picture keeps this inset on all four sides whatever size
    // the mat takes.
    Object& object = mat.AddUiChild(pName, RectTransform{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}});
    Image& picture = object.AddComponent<Image>();
    picture.raycastTarget = false;
    // The mat may be a pixel off the picture's shape: the white margin absorbs it.
    picture.preserveAspect = true;
    // The fitter sits on the mat, not on the picture, so the white border changes size together
    // with the picture.
    PictureFitter& fitter = mat.AddComponent<PictureFitter>();
    fitter.maxSize = pMaxSize;
    fitter.image = &picture;
    return picture;
}

Object& AddCanvas(Scene& pScene, const char* pName, int pSortingOrder) {
    Object& object = pScene.CreateObject(pName);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.referenceResolution = {2048, 1536};
    // Matching the height alone keeps it at 1536 units while the width follows the screen: about
    // 2731 units at 16:9.
    canvas.matchWidthOrHeight = 1.0f;
    canvas.sortingOrder = pSortingOrder;
    return object;
}

Label& AddLogoWord(Object& pLogo, const Color& pColor) {
    Object& word = AddStretched(pLogo, "lblLogo");
    Label& label = word.AddComponent<Label>();
    label.text = "Tessary";
    label.fontSize = 210;
    label.bold = true;
    label.color = pColor;
    word.AddComponent<TranslatedText>().textId = "appName";
    return label;
}
}  // namespace LibraryLook
