/*
 * On a click, asks the home screen's controller to prepare a new drawing, then clears its pressed
 * state even when no menu was found.
 */
#include "library/NewDrawingButton.h"

#include "engine/Object.h"
#include "library/ControllerMenu.h"
#include "library/MenuAccueuil.h"

void NewDrawingButton::OnClick() {
    MenuAccueuil* menu = GetObject().GetComponentInParent<MenuAccueuil>();
    if (menu && menu->controllerMenu) {
        menu->controllerMenu->PrepareNewDrawing();
        menu->controllerMenu->PlayClickSound();
    }
    SetIsPressed(false);
}
