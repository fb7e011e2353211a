/*
 * Listens to the toggle on its own object and, when that goes on, hands itself to the MenuNouveau
 * above; going off is ignored.
 */
#include "library/GridSizeItem.h"

#include "engine/Object.h"
#include "engine/ui/Toggle.h"
#include "library/MenuNouveau.h"

void GridSizeItem::Awake() {
    Toggle* toggle = GetObject().GetComponent<Toggle>();
    if (!toggle) return;
    toggle->AddValueChangedListener([this](bool pOn) {
        if (!pOn) return;
        if (MenuNouveau* menu = GetObject().GetComponentInParent<MenuNouveau>()) menu->SelectGrille(this);
    });
}
