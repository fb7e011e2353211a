/*
 * On a click, opens the tutorial selection through the home screen's controller, or does nothing
 * if none is found.
 */
#include "library/NewTutoButton.h"

#include "engine/Object.h"
#include "library/ControllerMenu.h"
#include "library/MenuAccueuil.h"

void NewTutoButton::OnClick() {
    MenuAccueuil* menu = GetObject().GetComponentInParent<MenuAccueuil>();
    if (!menu || !menu->controllerMenu) return;
    menu->controllerMenu->ShowTutoSelectionScreen();
    menu->controllerMenu->PlayClickSound();
}
