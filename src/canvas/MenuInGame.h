#pragma once

#include <vector>

#include "engine/Component.h"

class DessinController;
class Gouache;

// The in-drawing screen: the toolbar of paint pots at the left edge. It wires
// the pots to the drawing input, plays the selection cue, reports the choice
// and lets the tutorial player leave one colour usable per step.
class MenuInGame : public Component {
public:
    // Two selections closer than this play one cue.
    static constexpr float soundInterval = 0.1f;

    // Width of the toolbar at the left edge, screen pixels; the grids centre
    // themselves in the rest of the screen.
    float toolbarScreenWidth = 0.0f;
    Gouache* defaultGouache = nullptr;
    DessinController* dessinController = nullptr;
    // Every pot below the screen in scene order: a pot's position is its colour index.
    std::vector<Gouache*> tabGouaches;
    float lastTimeGouacheSound = 0.0f;

    void Show();
    void Hide();
    void OnGouacheChanged(Gouache& pNewGouache);
    void ResetGouacheSelectionnableState(bool instant);
    // The pot at pIndex usable, every other one covered. An index outside the
    // palette covers every pot (and is logged).
    void DisableAllButColorAtIndex(int pIndex);
    void EnableAllColors();
    // Throws std::out_of_range outside the palette.
    Gouache& GetGouacheAt(int pIndex);

    void Start() override;

private:
    // The pots are collected on first need: a tutorial may restrict them
    // before the screen's first frame.
    void CollectGouaches();
    bool collected = false;
};
