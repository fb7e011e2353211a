/*
 * Turns a row of toggles into one selected colour index. A toggle switched on by the user goes
 * through its listener to ColorSelected, which stores the index and tells the observers, while an
 * index set from code is stored silently. The toggles are gathered once, on whichever call needs
 * them first.
 */
#include "tutorials/ColorPaletteTuto.h"

#include "engine/ClassExtensions.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

void ColorPaletteTuto::Awake() { Collect(); }

void ColorPaletteTuto::Collect() {
    if (collected) return;
    collected = true;
    tabColorCheckboxes = GetObject().GetComponentsInChildren<Toggle>(true);
    for (int i = 0; i < static_cast<int>(tabColorCheckboxes.size()); ++i) {
        // The index is captured by value, as the loop variable is gone when the listener runs.
        // Only switching on reports a colour.
        tabColorCheckboxes[i]->AddValueChangedListener([this, i](bool pIsOn) {
            if (pIsOn) ColorSelected(i);
        });
    }
}

int ColorPaletteTuto::Count() {
    Collect();
    return static_cast<int>(tabColorCheckboxes.size());
}

void ColorPaletteTuto::ColorSelected(int pIndex) {
    selectedColorIndex = pIndex;
    const auto observers = OnColorChanged;
    for (const auto& observer : observers) observer(pIndex);
}

void ColorPaletteTuto::SetSelectedColorIndex(int pIndex) {
    selectedColorIndex = pIndex;
    // Set one by one: the group may not have seen its toggles yet.
    for (int i = 0; i < Count(); ++i) tabColorCheckboxes[i]->SetIsOnWithoutNotify(i == pIndex);
}

Color ColorPaletteTuto::GetColorAt(int pIndex) {
    // Count() gathers the toggles before they are indexed. With 8 toggles, 7 is the last index
    // accepted.
    if (pIndex < 0 || pIndex >= Count()) {
        Log::Error("ColorPaletteTuto: no colour at index " + std::to_string(pIndex));
        return Color::White();
    }
    const Object* swatch = ClassExtensions::FindGrandChild(tabColorCheckboxes[pIndex]->GetObject(), "imgColor");
    const Image* image = swatch ? swatch->GetComponent<Image>() : nullptr;
    return image ? image->color : Color::White();
}
