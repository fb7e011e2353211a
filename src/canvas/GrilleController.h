#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"

class Grille;
class MenuInGame;
class Object;
class Triangle;
class TutoData;

// Owns the grids of a scene and shows the one a drawing needs: empty for a
// new drawing or a tutorial, filled from a grid string for an edit.
class GrilleController : public Component {
public:
    // Builds one triangle as a child of the given holder; set by the layout.
    std::function<Triangle&(Object&)> triangleTemplate;
    // Absent in scenes without the palette (the toolbar width is then 0).
    MenuInGame* menuInGame = nullptr;
    std::vector<Grille*> tabGrilles;
    // Hands a tutorial and its grid to the tutorial player beside the
    // controller; set by the layout where a player exists.
    std::function<void(const TutoData&, Grille&)> startTutorial;

    Grille* LastUsedGrille() const { return lastUsedGrille; }
    void SetLastUsedGrille(Grille* pGrille) { lastUsedGrille = pGrille; }
    float ToolbarScreenWidth() const;

    // The grid, empty, for a new drawing.
    void ShowGrille(Grille& pGrille);
    // The grid a grid string names, with the string's colours. A string that
    // is not a valid grid string of one of the grids changes nothing: the
    // answer is false, the reason is logged and given in pError.
    bool ShowGrille(const std::string& pWorkToEdit, std::string* pError = nullptr);
    // The grid of the tutorial's size, empty; the last used grid stays when none matches.
    Grille* ShowGrille(const TutoData& pTutoData);
    Grille* ShowGrille(int pLargeur, int pHauteur);
    Grille* ShowGrilleForTutorial(const TutoData& pTutoData);

    // The triangle under a world point on the shown grids, or none.
    Triangle* TriangleAtWorld(Vector2 pWorld);

    // The first grid of that size, or none.
    Grille* FindGrille(int pLargeur, int pHauteur);

    void Start() override;

private:
    // Grids are collected and built on first need, so that a grid can be
    // shown before the frame in which the components start.
    void Prepare();

    Grille* lastUsedGrille = nullptr;
    bool prepared = false;
};
