#include "app/LibraryLook.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/AspectFitter.h"

namespace LibraryLook {
namespace {
constexpr float kCornerBleed = 3.0f;
}  // namespace

Object& AddUi(Object& pParent, const std::string& pName, RectTransform pRect, Vector3 pPosition) {
    Object& child = pParent.AddChild(pName);
    child.Rect() = pRect;
    child.localPosition = pPosition;
    return child;
}

Object& AddStretched(Object& pParent, const std::string& pName) {
    return AddUi(pParent, pName, RectTransform{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
}

Object& AddAt(Object& pParent, const std::string& pName, Vector2 pAnchor, Vector2 pSize, Vector3 pPosition) {
    return AddUi(pParent, pName, RectTransform{pAnchor, pAnchor, {0.5f, 0.5f}, pSize}, pPosition);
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

Image& AddRoundedPicture(Object& pParent, const std::string& pName, Vector2 pMaxSize, const Color& pCardColor) {
    Object& object = AddAt(pParent, pName, {0.5f, 0.5f}, pMaxSize);
    Image& picture = object.AddComponent<Image>();
    picture.raycastTarget = false;
    AspectFitter& fitter = object.AddComponent<AspectFitter>();
    fitter.maxSize = pMaxSize;
    fitter.image = &picture;
    const float radius = std::min(pMaxSize.x, pMaxSize.y) * 0.09f;
    const struct {
        const char* name;
        Vector2 anchor;
    } corners[] = {{"tl", {0, 1}}, {"tr", {1, 1}}, {"bl", {0, 0}}, {"br", {1, 0}}};
    for (const auto& corner : corners) {
        // A little past the corner, so that no edge of the picture shows beyond the curve.
        const Vector3 outward{(corner.anchor.x - 0.5f) * 2 * kCornerBleed, (corner.anchor.y - 0.5f) * 2 * kCornerBleed, 0};
        Object& mask = AddUi(object, std::string("imgCorner_") + corner.name,
                             RectTransform{corner.anchor, corner.anchor, corner.anchor, {radius + kCornerBleed, radius + kCornerBleed}}, outward);
        Image& image = mask.AddComponent<Image>();
        image.sprite = Sprite::FromResource(std::string("Library/corner_") + corner.name);
        image.color = pCardColor;
        image.raycastTarget = false;
    }
    return picture;
}
}  // namespace LibraryLook
