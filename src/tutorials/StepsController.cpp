/*
 * Keeps the tutorial editor's step entries, grid, palette and id field in agreement with the
 * tutorial record being edited. Selecting an entry redraws the grid from the steps before it and
 * then from its own triangles; painting, erasing or picking a colour writes into that entry's step
 * and refreshes its thumbnail. Adding, moving or deleting an entry rebuilds the record's step list
 * from lstStepItems, whose order is the playing order. These edits end in TellTutoChanged.
 * RefreshForTutoSelected has to supply the tutorial and its grid first; until then there is no
 * entry to edit.
 */
#include "tutorials/StepsController.h"

#include <algorithm>

#include "canvas/DessinController.h"
#include "canvas/Grille.h"
#include "canvas/Triangle.h"
#include "engine/Object.h"
#include "engine/ui/InputField.h"
#include "tutorials/ColorPaletteTuto.h"
#include "tutorials/ItemStepEditor.h"
#include "tutorials/ItemTutoEditor.h"
#include "ui/UISlide.h"

void StepsController::Awake() {
    if (dessinController) {
        dessinController->AddTrianglesChangedObserver([this](const TrianglesChanged& pChanges) {
            // Only painting adds triangles to the step; erased ones arrive through the separate
            // observer below.
            if (pChanges.cause != ChangeCause::Paint) return;
            for (const TriangleChange& change : pChanges.lstChanges) OnTriangleDrawn(*change.triangle);
        });
        dessinController->AddTriangleErasedObserver([this](Triangle& pTriangle) { OnTriangleErased(pTriangle); });
    }
    if (colorPaletteTuto) colorPaletteTuto->AddColorObserver([this](int pIndex) { SelectedColorIndexChanged(pIndex); });
    if (txtId) txtId->AddValueChangedListener([this](const std::string&) { OnIdModified(); });
}

void StepsController::RefreshForTutoSelected(ItemTutoEditor& pItemTuto, Grille& pCurrentGrille) {
    currentGrille = &pCurrentGrille;
    currentTutoItem = &pItemTuto;
    DestroyStepItems();
    for (const auto& step : pItemTuto.tutoData->lstSteps) CreateStepItem().SetTutoDataStep(step);
    // A notification here would run OnIdModified, which would reload the icon and report a change
    // nobody made.
    if (txtId) txtId->SetTextWithoutNotify(pItemTuto.tutoData->id);
    // A tutorial without steps gets a first one, so back() below has an entry to return. AddStep
    // also saves, so merely opening such a tutorial tells the change observers.
    if (lstStepItems.empty()) AddStep();
    lstStepItems.back()->Select();
    RefreshAllThumbnails();
}

void StepsController::ForgetTuto() {
    DestroyStepItems();
    currentTutoItem = nullptr;
    currentGrille = nullptr;
    if (txtId) txtId->SetTextWithoutNotify("");
}

// The entry joins lstStepItems before it has its data, so the caller must call SetTutoDataStep or
// InitializeAsNew before the next save, which reads a step from each entry.
ItemStepEditor& StepsController::CreateStepItem() {
    ItemStepEditor& item = templateItemStepEditor(*contentStepItems);
    item.GetObject().localScale = {1, 1, 1};
    item.AddSelectionObserver([this](ItemStepEditor& pItem) { OnStepItemSelected(pItem); });
    item.AddDeleteObserver([this](ItemStepEditor& pItem) { OnStepItemDeleted(pItem); });
    item.AddMoveObserver([this](ItemStepEditor& pItem, bool pMoveUp) { OnStepItemMoved(pItem, pMoveUp); });
    lstStepItems.push_back(&item);
    return item;
}

void StepsController::AddStep() {
    if (!currentTutoItem) return;
    ItemStepEditor& item = CreateStepItem();
    item.InitializeAsNew();
    item.Select();
    SaveCurrentTuto();
    RefreshAllThumbnails();
}

void StepsController::RefreshAllThumbnails() {
    if (!currentGrille || !colorPaletteTuto) return;
    for (ItemStepEditor* item : lstStepItems) {
        item->RefreshThumbnail(*colorPaletteTuto, currentGrille->largeur, currentGrille->hauteur);
    }
}

// Needed when steps are added, removed or reordered. An edit inside a step skips it, because the
// entries and the record share the step objects.
void StepsController::SaveCurrentTuto() {
    if (!currentTutoItem) return;
    std::vector<std::shared_ptr<TutoDataStep>> steps;
    for (ItemStepEditor* item : lstStepItems) steps.push_back(item->GetTutoDataStep());
    currentTutoItem->tutoData->lstSteps = std::move(steps);
    TellTutoChanged();
}

void StepsController::OnIdModified() {
    if (!currentTutoItem || !txtId) return;
    currentTutoItem->tutoData->id = txtId->Text();
    currentTutoItem->LoadIconFromResources(currentTutoItem->tutoData->id);
    TellTutoChanged();
}

// The order matters: currentStepItem changes before the palette does, so a colour notification
// would reach the new step and not the previous one. FillPreviousStepsTriangles clears the grid,
// so this step's own triangles have to be painted after it.
void StepsController::OnStepItemSelected(ItemStepEditor& pSelectedItem) {
    for (ItemStepEditor* item : lstStepItems) item->SetIsSelected(item == &pSelectedItem);
    currentStepItem = &pSelectedItem;
    SlidePalette(true);
    if (colorPaletteTuto) colorPaletteTuto->SetSelectedColorIndex(pSelectedItem.GetTutoDataStep()->colorIndex);
    FillPreviousStepsTriangles();
    RefreshColors();
}

// With three entries, position 0 cannot go up and position 2 cannot go down; such a request leaves
// the order as it is.
void StepsController::OnStepItemMoved(ItemStepEditor& pItem, bool pMoveUp) {
    const int position = PositionOf(pItem);
    const int last = static_cast<int>(lstStepItems.size()) - 1;
    if (pMoveUp && position > 0) {
        Swap(position, position - 1);
        OnStepItemSelected(pItem);
    } else if (!pMoveUp && position >= 0 && position < last) {
        Swap(position, position + 1);
    }
    // A move can change which steps come before the selected one, so it is selected again to
    // repaint the grid.
    const auto selected = std::find_if(lstStepItems.begin(), lstStepItems.end(), [](ItemStepEditor* pEntry) { return pEntry->IsSelected(); });
    if (selected != lstStepItems.end()) OnStepItemSelected(**selected);
    SaveCurrentTuto();
    RefreshAllThumbnails();
}

void StepsController::OnStepItemDeleted(ItemStepEditor& pDeletedItem) {
    // A tutorial being edited keeps at least one step, which also keeps back() valid below.
    if (lstStepItems.size() <= 1) return;
    const int position = PositionOf(pDeletedItem);
    if (position < 0) return;
    const bool wasSelected = pDeletedItem.IsSelected();
    // The entry leaves the list first, so that back() is a surviving one: deleting the selected
    // last of three selects position 1. Its object is destroyed only afterwards.
    lstStepItems.erase(lstStepItems.begin() + position);
    if (wasSelected) lstStepItems.back()->Select();
    pDeletedItem.GetObject().Destroy();
    SaveCurrentTuto();
    RefreshAllThumbnails();
}

void StepsController::SelectedColorIndexChanged(int pIndexColor) {
    if (!currentStepItem) return;
    currentStepItem->GetTutoDataStep()->colorIndex = pIndexColor;
    RefreshColors();
    RefreshCurrentThumbnail();
    TellTutoChanged();
}

// Painting in list order lets a later step cover an earlier one on cells they share. With the
// third entry selected, only the first two are painted here.
void StepsController::FillPreviousStepsTriangles() {
    if (!currentGrille || !colorPaletteTuto) return;
    currentGrille->Clear();
    for (ItemStepEditor* item : lstStepItems) {
        if (item == currentStepItem) break;
        PaintStep(*item, colorPaletteTuto->GetColorAt(item->GetTutoDataStep()->colorIndex));
    }
}

// The colour comes from the palette and not from the step, so the palette must already hold the
// step's index.
void StepsController::RefreshColors() {
    if (!colorPaletteTuto || !currentStepItem) return;
    const Color selected = colorPaletteTuto->SelectedColor();
    if (dessinController) dessinController->SetCurrentColor(selected);
    PaintStep(*currentStepItem, selected);
}

void StepsController::OnTriangleDrawn(Triangle& pTriangle) {
    if (!currentStepItem) return;
    currentStepItem->GetTutoDataStep()->AddTriangleIndex(pTriangle.TriangleIndex());
    RefreshCurrentThumbnail();
    TellTutoChanged();
}

void StepsController::OnTriangleErased(Triangle& pTriangle) {
    if (!currentStepItem) return;
    currentStepItem->GetTutoDataStep()->RemoveTriangleIndex(pTriangle.TriangleIndex());
    RefreshCurrentThumbnail();
    // The erased cell may also belong to an earlier step. If steps 1 and 3 both list triangle 7
    // and it is erased in step 3, this redraw brings back step 1's colour; it works because the
    // index was removed first.
    OnStepItemSelected(*currentStepItem);
    TellTutoChanged();
}

void StepsController::SlidePalette(bool pShown) {
    if (!colorPaletteTuto) return;
    Object& palette = colorPaletteTuto->GetObject();
    UISlide* slide = palette.GetComponent<UISlide>();
    if (!slide) {
        palette.SetActive(pShown);
    } else if (pShown != palette.ActiveSelf()) {
        if (pShown) slide->SlideIn(false);
        else slide->SlideOut(false);
    }
}

int StepsController::PositionOf(const ItemStepEditor& pItem) const {
    const auto found = std::find(lstStepItems.begin(), lstStepItems.end(), &pItem);
    return found == lstStepItems.end() ? -1 : static_cast<int>(found - lstStepItems.begin());
}

void StepsController::Swap(int pFrom, int pTo) {
    Object& moved = lstStepItems[pFrom]->GetObject();
    // Callers pass neighbouring positions only, so taking the neighbour's sibling index keeps the
    // objects in the same order as lstStepItems.
    moved.SetSiblingIndex(lstStepItems[pTo]->GetObject().SiblingIndex());
    std::swap(lstStepItems[pFrom], lstStepItems[pTo]);
}

void StepsController::PaintStep(const ItemStepEditor& pItem, const Color& pColor) {
    // Without a grid the count is 0, so each index fails the test below and the null pointer is
    // never followed. With 10 triangles, indices -1 and 10 are skipped.
    const int count = currentGrille ? currentGrille->Count() : 0;
    for (int32_t index : pItem.GetTutoDataStep()->lstTriangleIndex) {
        if (index >= 0 && index < count) currentGrille->GetTriangleAt(index).SetColor(pColor, false);
    }
}

void StepsController::RefreshCurrentThumbnail() {
    if (currentStepItem && currentGrille && colorPaletteTuto) {
        currentStepItem->RefreshThumbnail(*colorPaletteTuto, currentGrille->largeur, currentGrille->hauteur);
    }
}

void StepsController::DestroyStepItems() {
    currentStepItem = nullptr;
    for (ItemStepEditor* item : lstStepItems) item->GetObject().Destroy();
    lstStepItems.clear();
}

void StepsController::TellTutoChanged() {
    // Iterating over a copy lets an observer add another one during the call without invalidating
    // the loop.
    const auto observers = OnTutoChanged;
    for (const auto& observer : observers) observer();
}
