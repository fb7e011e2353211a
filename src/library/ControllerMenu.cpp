/*
 * Switches between the drawing list, the creation, tutorial and manage screens and the canvas, and
 * decides what going back does from each. A screen change empties OnBack, shows and hides menus,
 * then installs the steps that leave the new screen; Back runs them in the order they were added.
 * On the canvas the saving step therefore comes before the return to the list. LibertyOrTuto
 * carries the chosen list parent from opening a drawing to saving or deleting it.
 */
#include "library/ControllerMenu.h"

#include "account/AccountManager.h"
#include "canvas/DessinController.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "canvas/MenuInGame.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "library/DrawingItem.h"
#include "library/DrawingRecord.h"
#include "library/MenuAccueuil.h"
#include "library/MenuGestion.h"
#include "library/MenuNouveau.h"
#include "services/SoundManager.h"
#include "services/WiseSoundManager.h"
#include "tutorials/MenuTutorials.h"
#include "tutorials/TutorialController.h"

void ControllerMenu::Start() {
    CheckWiring("ControllerMenu", {{"menuAccueuil", menuAccueuil}, {"menuNouveau", menuNouveau}, {"menuGestion", menuGestion},
                                   {"menuInGame", menuInGame}, {"menuTutorials", menuTutorials}, {"btnBack", btnBack},
                                   {"dessinController", dessinController}, {"grilleController", grilleController},
                                   {"tutorialController", tutorialController}});
    // The list installs no back action, so the back button starts hidden.
    ShowDrawingList();
    if (menuTutorials) menuTutorials->LoadCategories();
}

void ControllerMenu::Update() {
    // Escape takes the same path as Back even with no actions installed; then only the sound
    // plays.
    if (Input::GetKeyDown(KeyCode::Escape)) Back();
}

// An empty action is the reset: it drops the whole list instead of being added. Screens pass
// nullptr first, then append their steps, or the previous screen's steps would run as well.
void ControllerMenu::AddBackObserver(StatusUpdateBack methode) {
    if (methode) OnBack.push_back(std::move(methode));
    else OnBack.clear();
    RefreshBackButton();
}

void ControllerMenu::RefreshBackButton() {
    if (btnBack) btnBack->SetActive(!OnBack.empty());
}

void ControllerMenu::Back() {
    // The actions may install others; this run keeps the list it began with.
    const std::vector<StatusUpdateBack> actions = OnBack;
    // ShowDrawingList empties OnBack while it runs as one of these actions; the copy keeps the
    // running function alive.
    for (const StatusUpdateBack& action : actions) action();
    WiseSoundManager::Instance().PlaySound("UI_HomeButton");
    RefreshBackButton();
}

void ControllerMenu::ShowDrawingList() {
    if (menuAccueuil) menuAccueuil->Show();
    if (menuNouveau) menuNouveau->Hide();
    if (menuGestion) menuGestion->Hide();
    if (menuTutorials) menuTutorials->Hide();
    // Comes after the saving step when leaving the canvas, so SaveNewDrawing asks IsInTutorial
    // before the tutorial is stopped.
    if (tutorialController) tutorialController->StopTuto();
    AddBackObserver(nullptr);
}

void ControllerMenu::PrepareNewDrawing() {
    AddBackObserver(nullptr);
    if (menuAccueuil) menuAccueuil->Hide();
    if (menuNouveau) menuNouveau->Show();
    AddBackObserver([this] { ShowDrawingList(); });
}

void ControllerMenu::ShowTutoSelectionScreen() {
    AddBackObserver(nullptr);
    if (menuAccueuil) menuAccueuil->Hide();
    if (menuTutorials) menuTutorials->Show();
    AddBackObserver([this] { ShowDrawingList(); });
}

// Does not touch menuTutorials; StartTutorial hides that one itself.
void ControllerMenu::ShowDrawingScreen() {
    if (menuNouveau) menuNouveau->Hide();
    if (menuGestion) menuGestion->Hide();
    if (menuAccueuil) menuAccueuil->Hide();
    if (menuInGame) menuInGame->Show();
}

void ControllerMenu::StartNewDrawing(Grille& pCurrentGrille) {
    AddBackObserver(nullptr);
    if (menuInGame) menuInGame->ResetGouacheSelectionnableState(true);
    if (grilleController) grilleController->ShowGrille(pCurrentGrille);
    if (dessinController) dessinController->StartDrawing();
    // Fixed now because SaveNewDrawing needs the parent later, when the user goes back.
    if (menuAccueuil) LibertyOrTuto = menuAccueuil->LibertyContentParent;
    ShowDrawingScreen();
    // Must be added before ShowDrawingList, so the grid is stored before the list is shown and the
    // tutorial stopped.
    AddBackObserver([this] { SaveNewDrawing(); });
    AddBackObserver([this] { ShowDrawingList(); });
}

void ControllerMenu::StartTutorial(const TutoData& pTutoData) {
    AddBackObserver(nullptr);
    if (grilleController) grilleController->ShowGrilleForTutorial(pTutoData);
    if (dessinController) dessinController->StartDrawing();
    if (menuAccueuil) LibertyOrTuto = menuAccueuil->TutoContentParent;
    // A tutorial edits no listed drawing, so the manage screen must not keep one selected from
    // before.
    if (menuGestion) menuGestion->SetCurrentDrawing(nullptr);
    if (menuTutorials) menuTutorials->Hide();
    ShowDrawingScreen();
    AddBackObserver([this] { SaveNewDrawing(); });
    AddBackObserver([this] { ShowDrawingList(); });
}

// False without a tutorial controller, which lets SaveNewDrawing treat the grid as a free drawing.
bool ControllerMenu::IsInTutorial() const { return tutorialController && tutorialController->IsInTutorial(); }

// Adds an item only for a worthy grid outside a tutorial. After StartTutorial, the grid is stored
// under TutoContentParent only if the tutorial is over by then. Drawing stops whether or not
// anything was stored.
void ControllerMenu::SaveNewDrawing() {
    Grille* grille = grilleController ? grilleController->LastUsedGrille() : nullptr;
    if (grille && grille->IsWorthyGrid() && !IsInTutorial() && menuAccueuil && LibertyOrTuto) {
        menuAccueuil->AddItem(DrawingRecord::NewRecord(grille->ToString()), true, true, *LibertyOrTuto);
        menuAccueuil->SaveList();
    }
    if (dessinController) dessinController->StopDrawing();
}

void ControllerMenu::SelectDrawing(DrawingItem& pItem) {
    AddBackObserver(nullptr);
    // DeleteDrawing removes the item from this parent, so it has to be the list the item was
    // picked from.
    LibertyOrTuto = pItem.GetObject().Parent();
    if (menuGestion) {
        menuGestion->SetCurrentDrawing(&pItem);
        menuGestion->Show();
    }
    if (menuAccueuil) menuAccueuil->Hide();
    AddBackObserver([this] { ShowDrawingList(); });
}

void ControllerMenu::StartEditingDrawing(DrawingItem& toBeEdited) {
    AddBackObserver(nullptr);
    std::string error;
    // On failure the current screen stays up and drawing does not start. The back action was
    // already cleared above, so the way to the list is installed again before returning.
    if (grilleController && !grilleController->ShowGrille(std::string(DrawingRecord::GridStringOf(toBeEdited.ChaineData())), &error)) {
        Log::Error("ControllerMenu: the drawing cannot be opened for editing (" + error + ")");
        AddBackObserver([this] { ShowDrawingList(); });
        return;
    }
    if (dessinController) dessinController->StartDrawing();
    ShowDrawingScreen();
    AddBackObserver([this] { SaveEditedDrawing(); });
    AddBackObserver([this] { ShowDrawingList(); });
}

void ControllerMenu::SaveEditedDrawing() {
    // The item is the one SelectDrawing handed to the manage screen; with none, nothing is written
    // but drawing still stops.
    DrawingItem* item = menuGestion ? menuGestion->CurrentDrawing() : nullptr;
    Grille* grille = grilleController ? grilleController->LastUsedGrille() : nullptr;
    if (item && grille && menuAccueuil) {
        // Raised before the record is built, so both agree: an item at 2 edits becomes 3 and its
        // record is written with 3.
        ++item->EditCount;
        item->SetChaineData(DrawingRecord::WithEditCount(item->EditCount, grille->ToString()));
        // Moved before SaveList, so the saved list has the new order.
        menuAccueuil->SendItemToFirstPosition(*item);
        menuAccueuil->SaveList();
    }
    if (dessinController) dessinController->StopDrawing();
}

// Relies on LibertyOrTuto from SelectDrawing; without it the removal is skipped, yet the list is
// still shown.
void ControllerMenu::DeleteDrawing(DrawingItem& pItem) {
    if (menuAccueuil && LibertyOrTuto) {
        menuAccueuil->RemoveCorrespondingDrawingItem(pItem, *LibertyOrTuto);
        menuAccueuil->RefreshDrawingList();
    }
    // The item goes with the rebuild: the manage screen lets go of it. The
    // library saved the list and queued the deletion for the server.
    if (menuGestion) menuGestion->SetCurrentDrawing(nullptr);
    ShowDrawingList();
    if (menuAccueuil) menuAccueuil->ResetScrolls();
}

void ControllerMenu::PlayClickSound() { WiseSoundManager::Instance().PlaySound("UI_Clic"); }

// Clip objects go to SoundManager; the sounds played by name above go to WiseSoundManager.
void ControllerMenu::PlaySound(const AudioClip& pAudioClip) { SoundManager::Instance().PlaySound(pAudioClip); }
