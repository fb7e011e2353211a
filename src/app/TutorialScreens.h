#pragma once

#include <string>
#include <vector>

struct DrawingScreen;
class ItemTutoEditor;
class MenuTutorials;
class Object;
class TutorialController;

// One row of the tutorial menu: the tutorials it lists, in display order, and
// when it shows.
struct TutorialCategory {
    std::string name;
    std::vector<std::string> tabDrawingIds;
    bool seasonChristmas = false;
    bool seasonEaster = false;
    bool seasonHalloween = false;
    bool seasonSpring = false;
    bool androidOnly = false;
};

// The menu's categories, top to bottom.
const std::vector<TutorialCategory>& TutorialCategories();

// Puts the tutorial player beside the drawing screen's input and wires the
// grid controller and the input to it: the screen flow then starts a tutorial
// with GrilleController::ShowGrilleForTutorial and stops it with
// TutorialController::StopTuto.
TutorialController& AddTutorialPlayer(const DrawingScreen& pScreen);

// Builds the tutorial selection screen, hidden, as a full-screen panel of
// pCanvasObject. The screen flow must set MenuTutorials::startTutorial, call
// LoadCategories() once when the scene starts, and Show()/Hide() it.
MenuTutorials& BuildTutorialMenu(Object& pCanvasObject);

// One tutorial entry (icon tile) under pParent; the menu's and the editor's template.
ItemTutoEditor& BuildTutoItem(Object& pParent);
