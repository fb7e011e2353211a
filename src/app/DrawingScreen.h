#pragma once

#include <vector>

class Button;
class DessinController;
class Grille;
class GrilleController;
class HistoryButtons;
class MenuInGame;
class Scene;

// The drawing screen's parts, as the screen flow reaches them.
struct DrawingScreen {
    GrilleController* grilleController = nullptr;
    DessinController* dessinController = nullptr;
    MenuInGame* menuInGame = nullptr;
    Button* btnBack = nullptr;
    Button* btnUndo = nullptr;
    Button* btnRedo = nullptr;
    HistoryButtons* historyButtons = nullptr;
    // The grids offered for free drawing, smallest first: 48, 120, 196, 224 and 240 cells.
    std::vector<Grille*> lstFreeGrilles;
};

// Builds the drawing screen into a scene that has its camera and event
// system: every grid once (in the world) and the palette toolbar with the
// back button, the pots, undo and redo at the left edge (in its own canvas), sized from the screen.
// Everything stays hidden until a drawing opens.
DrawingScreen BuildDrawingScreen(Scene& pScene);

// A new free drawing on a grid: every pot usable, the grid empty, the input
// started, the palette shown. Safe before the scene's first frame: it waits
// for the components to start.
void OpenFreeDrawing(const DrawingScreen& pScreen, Grille& pGrille);

