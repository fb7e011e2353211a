#pragma once

#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"

class Toggle;

// The editor's palette: one toggle per colour, in the drawing screen's pot
// order, so that toggle i is colour index i of the tutorial file. Each
// toggle's colour is the one of its image named "imgColor".
class ColorPaletteTuto : public Component {
public:
    using StatusUpdateColor = std::function<void(int)>;

    std::vector<Toggle*> tabColorCheckboxes;
    int selectedColorIndex = 0;

    void Awake() override;

    // What toggle pIndex does when the author turns it on.
    void ColorSelected(int pIndex);
    int SelectedColorIndex() const { return selectedColorIndex; }
    // Stores the index and turns its toggle on (the others off), telling nobody.
    void SetSelectedColorIndex(int pIndex);
    Color SelectedColor() { return GetColorAt(selectedColorIndex); }
    // White (and an error line) for an index without a toggle.
    Color GetColorAt(int pIndex);
    int Count();
    void AddColorObserver(StatusUpdateColor pMethode) { OnColorChanged.push_back(std::move(pMethode)); }

private:
    // The toggles are gathered on first need: the palette may be used while
    // it is still slid out, before its first frame.
    void Collect();

    std::vector<StatusUpdateColor> OnColorChanged;
    bool collected = false;
};
