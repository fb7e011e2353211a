#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"

class Gouache;
class Image;
class MenuInGame;
class Object;

// A small badge beside the finger or the mouse over the grid: the selected
// pot's colour with its shape, so that a child who cannot tell some colours
// apart sees which pot paints. Shown only while the parent's shapes setting
// is on; it never catches the pointer.
class PotCursor : public Component {
public:
    MenuInGame* menuInGame = nullptr;
    std::vector<Gouache*> tabGouaches;
    // The badge, moved with the pointer; its disc takes the pot's colour and
    // its shape picture the pot's shape.
    Object* panBadge = nullptr;
    Image* imgDisc = nullptr;
    Image* imgShape = nullptr;
    // From the pointer to the badge's centre, canvas units: up and to the
    // right, clear of the fingertip and of the mouse's arrow.
    Vector2 offset{90, 90};

    Gouache* CurrentGouache() const { return currentGouache; }
    bool IsShown() const;

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Follow(Gouache& pGouache);
    // The finger on the screen, else the mouse of a desktop; false when neither points.
    bool Pointer(Vector2& pScreen) const;

    Gouache* currentGouache = nullptr;
    bool settingOn = false;
    bool handheld = false;
};
