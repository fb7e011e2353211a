/*
 * Passes what the user does with one step entry on to its observers, and draws the step's
 * thumbnail. The entry never changes the step list itself: selecting, deleting and moving are
 * requests that the observers carry out. Whether it is selected is read back from the background's
 * alpha.
 */
#include "tutorials/ItemStepEditor.h"

#include "canvas/GridTextureRenderer.h"
#include "engine/ui/Image.h"
#include "tutorials/ColorPaletteTuto.h"
#include "tutorials/YesNoPopup.h"

void ItemStepEditor::InitializeAsNew() { tutoDataStep = std::make_shared<TutoDataStep>(); }

bool ItemStepEditor::IsSelected() {
    Image* background = TargetImage();
    // Exact comparison of floats works here because SetIsSelected writes the same constant.
    return background && background->color.a == selectedAlpha;
}

void ItemStepEditor::SetIsSelected(bool pIsSelected) {
    if (Image* background = TargetImage()) background->color.a = pIsSelected ? selectedAlpha : deselectedAlpha;
}

void ItemStepEditor::OnClick() {
    // The press colour must go before the observers run: a release after them would put back the
    // old alpha over the new selection.
    SetIsPressed(false);
    Tell(OnSelection);
}

void ItemStepEditor::Select() { Tell(OnSelection); }

void ItemStepEditor::Delete() {
    if (YesNoPopup* popup = YesNoPopup::Instance()) {
        popup->Show("Supprimer cette étape?", [this](bool pYes) { ConfirmDelete(pYes); });
    }
}

void ItemStepEditor::ConfirmDelete(bool pYesDelete) {
    if (pYesDelete) Tell(OnDelete);
}

void ItemStepEditor::MoveUp() { TellMove(true); }

void ItemStepEditor::MoveDown() { TellMove(false); }

void ItemStepEditor::RefreshThumbnail(ColorPaletteTuto& pColorPalette, int pNbColumns, int pNbRows) {
    if (!imgThumbnail || !tutoDataStep) return;
    const std::vector<int> indices(tutoDataStep->lstTriangleIndex.begin(), tutoDataStep->lstTriangleIndex.end());
    imgThumbnail->sprite = GridTextureRenderer::GetSpriteForTutorialEditorStepItem(
        pColorPalette.GetColorAt(tutoDataStep->colorIndex), indices, pNbColumns, pNbRows, thumbnailHeight);
}

void ItemStepEditor::Tell(const std::vector<StatusUpdateItemStep>& pObservers) {
    // Walks a copy, so an observer may add observers meanwhile.
    const auto observers = pObservers;
    for (const auto& observer : observers) observer(*this);
}

void ItemStepEditor::TellMove(bool pMoveUp) {
    const auto observers = OnMove;
    for (const auto& observer : observers) observer(*this, pMoveUp);
}
