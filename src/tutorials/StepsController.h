#pragma once

#include <functional>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"

class ColorPaletteTuto;
class DessinController;
class Grille;
class InputField;
class ItemStepEditor;
class ItemTutoEditor;
class Object;
class Triangle;
class UISlide;

// The editor's step panel: the steps of the selected tutorial, the grid that
// shows the picture up to the selected step, the palette and the id field.
class StepsController : public Component {
public:
    // Builds one step entry under the given container; set by the layout.
    std::function<ItemStepEditor&(Object&)> templateItemStepEditor;
    Object* contentStepItems = nullptr;
    ColorPaletteTuto* colorPaletteTuto = nullptr;
    DessinController* dessinController = nullptr;
    InputField* txtId = nullptr;
    ItemTutoEditor* currentTutoItem = nullptr;
    ItemStepEditor* currentStepItem = nullptr;
    std::vector<ItemStepEditor*> lstStepItems;
    Grille* currentGrille = nullptr;
    // Told after every change to the tutorial being edited.
    std::vector<std::function<void()>> OnTutoChanged;

    void Awake() override;

    void AddTutoChangedObserver(std::function<void()> methode) { OnTutoChanged.push_back(std::move(methode)); }
    void RefreshForTutoSelected(ItemTutoEditor& pItemTuto, Grille& pCurrentGrille);
    // No tutorial is edited any more: the step entries go and nothing points
    // at the entry that was shown (it may be about to be destroyed).
    void ForgetTuto();
    ItemStepEditor& CreateStepItem();
    void AddStep();
    void RefreshAllThumbnails();
    void SaveCurrentTuto();
    void OnIdModified();
    void OnStepItemSelected(ItemStepEditor& pSelectedItem);
    void OnStepItemMoved(ItemStepEditor& pItem, bool pMoveUp);
    void OnStepItemDeleted(ItemStepEditor& pDeletedItem);
    void SelectedColorIndexChanged(int pIndexColor);
    void FillPreviousStepsTriangles();
    void RefreshColors();
    void OnTriangleDrawn(Triangle& pTriangle);
    void OnTriangleErased(Triangle& pTriangle);

    // The palette slides in with the first selected step and out with the panel.
    void SlidePalette(bool pShown);

private:
    int PositionOf(const ItemStepEditor& pItem) const;
    void Swap(int pFrom, int pTo);
    void PaintStep(const ItemStepEditor& pItem, const Color& pColor);
    void RefreshCurrentThumbnail();
    void DestroyStepItems();
    void TellTutoChanged();
};
