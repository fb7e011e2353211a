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
    // Stores the index and turns its toggle on.
    void SetSelectedColorIndex(int pIndex);
    Color SelectedColor() const { return GetColorAt(selectedColorIndex); }
    // White (and an error line) for an index without a toggle.
    Color GetColorAt(int pIndex) const;
    int Count() const { return static_cast<int>(tabColorCheckboxes.size()); }
    void AddColorObserver(StatusUpdateColor pMethode) { OnColorChanged.push_back(std::move(pMethode)); }

private:
    std::vector<StatusUpdateColor> OnColorChanged;
};
