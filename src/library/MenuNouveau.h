#pragma once

#include "engine/Component.h"

class ControllerMenu;
class GridSizeItem;
class Grille;
class Image;
class Object;

// The new-drawing screen: the child picks a grid size and starts drawing.
class MenuNouveau : public Component {
public:
    GridSizeItem* defaultItem = nullptr;
    Grille* currentGrille = nullptr;
    Image* btnNewDrawing = nullptr;
    // Size choices for ordinary screens and for wide ones.
    Object* _normalButtons = nullptr;
    Object* _iPhoneXButtons = nullptr;
    ControllerMenu* controllerMenu = nullptr;

    static constexpr float wideScreenAspect = 1.7f;

    void Show();
    void Hide();
    void SelectGrille(GridSizeItem* pItem);
    void LaunchGame();

    void Awake() override;
    void Start() override;
};
