/*
 * Holds the grid size the child picks and starts a drawing with it. SelectGrille stores the grid
 * and dresses the start button; LaunchGame hands the stored grid to the controller and does
 * nothing until one was chosen.
 */
#include "library/MenuNouveau.h"

#include <string>

#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/Grille.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "library/ControllerMenu.h"
#include "library/GridSizeItem.h"
#include "ui/ScrollBarGraphics.h"

void MenuNouveau::Awake() {
    const bool wide = ScrollBarGraphics::ScreenAspect() > wideScreenAspect;
    if (_iPhoneXButtons) _iPhoneXButtons->SetActive(wide);
    if (_normalButtons) _normalButtons->SetActive(!wide);
}

void MenuNouveau::Start() {
    if (!defaultItem) return;
    // Set without notifying, so the selection is made just once, by the call below.
    if (Toggle* toggle = defaultItem->GetObject().GetComponent<Toggle>()) toggle->SetIsOnWithoutNotify(true);
    SelectGrille(defaultItem);
}

void MenuNouveau::Show() {
    GetObject().SetActive(true);
    GoogleAnalyticsSingleton::Instance().LogScreen("NewDrawing");
}

void MenuNouveau::Hide() { GetObject().SetActive(false); }

void MenuNouveau::SelectGrille(GridSizeItem* pItem) {
    if (!btnNewDrawing || !pItem) return;
    Object& button = btnNewDrawing->GetObject();
    // A choice without a grid hides the start button; currentGrille keeps its earlier value.
    if (!pItem->grille) {
        button.SetActive(false);
        return;
    }
    button.SetActive(true);
    currentGrille = pItem->grille;
    btnNewDrawing->sprite = pItem->spriteGrid;
    // An earlier punch is stopped first, or it could overwrite the scale set here.
    GetScene().Tweens().StopAll(button);
    button.localScale = {pItem->scale, pItem->scale, 1.0f};
    TweenOptions punch;
    punch.time = 1.0f;
    punch.delay = 0.05f;
    GetScene().Tweens().PunchScale(button, {0.2f, 0.2f, 0.0f}, punch);
}

void MenuNouveau::LaunchGame() {
    if (!currentGrille || !controllerMenu) return;
    // A largeur of 10 and a hauteur of 8 log StartedNewDrawing_10x8.
    GoogleAnalyticsSingleton::Instance().LogEvent("StartedNewDrawing_" + std::to_string(currentGrille->largeur) + "x" +
                                                  std::to_string(currentGrille->hauteur));
    controllerMenu->StartNewDrawing(*currentGrille);
}
