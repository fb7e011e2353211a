/*
 * Tints an entry's image from press to release, then puts back the colour read at the press. A
 * click goes straight to the derived class's OnClick.
 */
#include "tutorials/AbstractListItem.h"

#include "engine/Object.h"
#include "engine/ui/Image.h"

void AbstractListItem::OnPointerDown(PointerEventData&) {
    if (Image* image = TargetImage()) originalColor = image->color;
    SetIsPressed(true);
}

void AbstractListItem::OnPointerUp(PointerEventData&) { SetIsPressed(false); }

void AbstractListItem::OnPointerClick(PointerEventData&) { OnClick(); }

void AbstractListItem::SetIsPressed(bool pIsPressed) {
    // Releasing what was never pressed keeps the image's colour (a click from code).
    if (!pIsPressed && !pressed) return;
    // Cleared on the first release, so a second one returns early above and cannot repaint.
    pressed = pIsPressed;
    if (Image* image = TargetImage()) image->color = pIsPressed ? pressedColor : originalColor;
}

Image* AbstractListItem::TargetImage() {
    if (!targetImage) targetImage = GetObject().GetComponent<Image>();
    return targetImage;
}
