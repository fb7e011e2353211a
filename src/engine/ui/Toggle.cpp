/*
 * Keeps a switch's state, its check mark and its group in step. A tap and both public setters end
 * in Set, which settles the state with the group, then updates the graphic, then tells the
 * listeners. The group calls back into Set on its other toggles, so one tap can run it on several
 * objects.
 */
#include "engine/ui/Toggle.h"

#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

void Toggle::SetIsOn(bool pOn) { Set(pOn, true); }

void Toggle::SetIsOnWithoutNotify(bool pOn) { Set(pOn, false); }

void Toggle::Set(bool pOn, bool pNotify) {
    if (isOn == pOn) return;
    // Written before the group is told: the toggles it switches off ask AnyTogglesOn, and without
    // this one on, the last of them would switch itself back on.
    isOn = pOn;
    // A group that may not be empty keeps its last toggle on; the listeners
    // still hear the attempt, as "on".
    if (group && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        if (isOn || (!group->AnyTogglesOn() && !group->allowSwitchOff)) {
            isOn = true;
            group->NotifyToggleOn(*this, pNotify);
        }
    }
    ShowGraphic();
    if (!pNotify) return;
    // A copy, so that a listener may add or remove listeners during the run.
    auto listeners = lstOnValueChanged;
    for (auto& listener : listeners) listener(isOn);
}

void Toggle::SetGroup(ToggleGroup* pGroup) {
    if (group == pGroup) return;
    if (group) group->UnregisterToggle(*this);
    group = pGroup;
    if (group && IsActiveAndEnabled()) group->RegisterToggle(*this);
    // A toggle that joins while on wins over the others, and none of their listeners hear it.
    if (group && isOn && IsActiveAndEnabled()) group->NotifyToggleOn(*this, false);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn);
}

void Toggle::Tint(const Color& pColor) {
    if (targetGraphic) targetGraphic->tint = pColor;
}

void Toggle::Awake() {
    if (!targetGraphic) targetGraphic = GetObject().GetComponent<Graphic>();
}

void Toggle::OnEnable() {
    if (group) group->RegisterToggle(*this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (group) group->UnregisterToggle(*this);
    // Otherwise a toggle disabled while pressed could come back in pressedColor.
    Tint(normalColor);
}

void Toggle::OnDestroy() {
    if (group) group->UnregisterToggle(*this);
    group = nullptr;
}

void Toggle::OnPointerDown(PointerEventData&) {
    if (interactable) Tint(pressedColor);
}

void Toggle::OnPointerUp(PointerEventData&) { Tint(normalColor); }

void Toggle::OnPointerClick(PointerEventData&) {
    if (!interactable || !IsActiveAndEnabled()) return;
    SetIsOn(!isOn);
}
