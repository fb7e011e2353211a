/*
 * Collects the grids below this component, keeps at most the requested ones active and remembers
 * the last one used. The ways to show a grid differ in what they leave on it: a cleared grid for a
 * new drawing or tutorial, or the colours read from a string. Each goes through Prepare first,
 * directly or through FindGrille, so the grids exist before they are searched or switched on.
 */
#include "canvas/GrilleController.h"

#include "canvas/GridString.h"
#include "canvas/Grille.h"
#include "canvas/MenuInGame.h"
#include "canvas/Triangle.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "tutorials/TutoData.h"

void GrilleController::Start() { Prepare(); }

void GrilleController::Prepare() {
    if (prepared) return;
    prepared = true;
    tabGrilles = GetObject().GetComponentsInChildren<Grille>(true);
    // Build asks this controller for triangleTemplate and the toolbar width, so both must be set
    // before the first call that leads here.
    for (Grille* grille : tabGrilles) grille->Build();
}

float GrilleController::ToolbarScreenWidth() const { return menuInGame ? menuInGame->toolbarScreenWidth : 0.0f; }

Grille* GrilleController::FindGrille(int pLargeur, int pHauteur) {
    Prepare();
    for (Grille* grille : tabGrilles) {
        if (grille->largeur == pLargeur && grille->hauteur == pHauteur) return grille;
    }
    return nullptr;
}

Triangle* GrilleController::TriangleAtWorld(Vector2 pWorld) {
    Prepare();
    // Hidden grids answer with no triangle, so the whole list can be asked.
    for (Grille* grille : tabGrilles) {
        if (Triangle* triangle = grille->TriangleAtWorld(pWorld)) return triangle;
    }
    return nullptr;
}

void GrilleController::ShowGrille(Grille& pGrille) {
    Prepare();
    // Grids are matched by address, so pGrille has to be one of tabGrilles to be switched on.
    for (Grille* grille : tabGrilles) grille->GetObject().SetActive(grille == &pGrille);
    lastUsedGrille = &pGrille;
    pGrille.Clear();
}

bool GrilleController::ShowGrille(const std::string& pWorkToEdit, std::string* pError) {
    std::string error;
    // Logs the reason, passes it on when the caller wants it and returns false, so each check
    // below can leave in one statement before any grid has changed.
    auto fail = [&](const std::string& pReason) {
        Log::Error("GrilleController: cannot show the drawing: " + pReason);
        if (pError) *pError = pReason;
        return false;
    };
    const auto read = GridString::Read(pWorkToEdit, error);
    if (!read) return fail(error);
    Grille* chosen = FindGrille(read->largeur, read->hauteur);
    if (!chosen) return fail("no grid of " + std::to_string(read->largeur) + "x" + std::to_string(read->hauteur));
    // Equal counts keep the colouring loop below within both lists.
    if (chosen->Count() != static_cast<int>(read->lstColors.size())) return fail("the grid " + chosen->GetObject().name + " is not built");

    for (Grille* grille : tabGrilles) grille->GetObject().SetActive(grille == chosen);
    lastUsedGrille = chosen;
    for (int i = 0; i < chosen->Count(); ++i) chosen->GetTriangleAt(i).SetColor(read->lstColors[i], false);
    return true;
}

Grille* GrilleController::ShowGrille(const TutoData& pTutoData) { return ShowGrille(pTutoData.largeur, pTutoData.hauteur); }

Grille* GrilleController::ShowGrille(int pLargeur, int pHauteur) {
    Prepare();
    bool found = false;
    for (Grille* grille : tabGrilles) {
        const bool matches = grille->largeur == pLargeur && grille->hauteur == pHauteur;
        // Every grid of the size is shown and cleared, and the last of them becomes the last used
        // one, whereas FindGrille stops at the first.
        grille->GetObject().SetActive(matches);
        if (!matches) continue;
        found = true;
        lastUsedGrille = grille;
        grille->Clear();
    }
    if (!found) Log::Warning("GrilleController: no grid of " + std::to_string(pLargeur) + "x" + std::to_string(pHauteur));
    // Without a match all grids are now hidden, yet this is still the earlier grid, or null if
    // there was none; callers must check its size.
    return lastUsedGrille;
}

Grille* GrilleController::ShowGrilleForTutorial(const TutoData& pTutoData) {
    Grille* shown = ShowGrille(pTutoData);
    // A tutorial's triangle indices belong to its own grid size: never play it on another grid.
    const bool matches = shown && shown->largeur == pTutoData.largeur && shown->hauteur == pTutoData.hauteur;
    if (matches && startTutorial) startTutorial(pTutoData, *shown);
    return shown;
}
