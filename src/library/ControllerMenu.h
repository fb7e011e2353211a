#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "services/AudioClip.h"

class DessinController;
class DrawingItem;
class Grille;
class GrilleController;
class MenuAccueuil;
class MenuGestion;
class MenuInGame;
class MenuNouveau;
class MenuTutorials;
class Object;
class TutoData;
class TutorialController;

// The main scene's screen flow: home, new drawing, tutorial selection, manage
// drawing and the drawing itself. The back button is no stack: every screen
// change installs the actions back runs, and the button shows only while
// there are some. The device's back key (Escape) does the same.
class ControllerMenu : public Component {
public:
    using StatusUpdateBack = std::function<void()>;

    MenuAccueuil* menuAccueuil = nullptr;
    MenuNouveau* menuNouveau = nullptr;
    MenuGestion* menuGestion = nullptr;
    MenuInGame* menuInGame = nullptr;
    MenuTutorials* menuTutorials = nullptr;
    Object* btnBack = nullptr;
    DessinController* dessinController = nullptr;
    GrilleController* grilleController = nullptr;
    TutorialController* tutorialController = nullptr;
    // The home row the drawing in progress, or the one managed, belongs to.
    Object* LibertyOrTuto = nullptr;
    std::vector<StatusUpdateBack> OnBack;

    // None clears every action; either way the button is refreshed.
    void AddBackObserver(StatusUpdateBack methode);
    void RefreshBackButton();
    void Back();

    void ShowDrawingList();
    void PrepareNewDrawing();
    void ShowTutoSelectionScreen();
    void StartNewDrawing(Grille& pCurrentGrille);
    void StartTutorial(const TutoData& pTutoData);
    void SelectDrawing(DrawingItem& pItem);
    void StartEditingDrawing(DrawingItem& toBeEdited);
    void DeleteDrawing(DrawingItem& pItem);
    void SaveNewDrawing();
    void SaveEditedDrawing();

    void PlayClickSound();
    void PlaySound(const AudioClip& pAudioClip);

    void Start() override;
    void Update() override;

private:
    void ShowDrawingScreen();
    bool IsInTutorial() const;
};
