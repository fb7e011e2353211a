/*
 * Keeps the graphic's tint in step with the pointer and the interactable flag, and runs the
 * listeners from a click.
 */
#include "engine/ui/Button.h"

#include "engine/Object.h"
#include "engine/ui/Graphic.h"

void Button::Awake() {
    // A graphic set beforehand is kept.
    if (!targetGraphic) targetGraphic = GetObject().GetComponent<Graphic>();
    if (!interactable) Tint(disabledColor);
}

void Button::Tint(const Color& pColor) {
    if (targetGraphic) targetGraphic->tint = pColor;
}

void Button::SetInteractable(bool pInteractable) {
    // Writing the field directly would skip the tint.
    interactable = pInteractable;
    Tint(pInteractable ? normalColor : disabledColor);
}

void Button::Click() {
    if (!interactable) return;
    // A listener may add or clear listeners; call the ones present now.
    auto listeners = lstOnClick;
    for (auto& listener : listeners) listener();
}

void Button::OnPointerDown(PointerEventData&) {
    if (interactable) Tint(pressedColor);
}

void Button::OnPointerUp(PointerEventData&) {
    // A button disabled while held keeps its disabled tint.
    if (interactable) Tint(normalColor);
}

void Button::OnPointerClick(PointerEventData&) { Click(); }
