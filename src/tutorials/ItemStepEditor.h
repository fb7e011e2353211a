/*
 * Ties a step's data to its list entry and to three separate observer lists, for selection,
 * deletion and moves. A step must be set or newly created before the entry is selected, since
 * selection observers may read it.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tutorials/AbstractListItem.h"
#include "tutorials/TutoDataStep.h"

class ColorPaletteTuto;
class Image;

// One step entry of the editor. It edits the very step object its tutorial
// lists. Selected when its background image is fully opaque.
class ItemStepEditor : public AbstractListItem {
public:
    using StatusUpdateItemStep = std::function<void(ItemStepEditor&)>;
    using StatusUpdateItemStepMoved = std::function<void(ItemStepEditor&, bool)>;

    static constexpr float selectedAlpha = 1.0f;
    static constexpr float deselectedAlpha = 0.2f;
    static constexpr int thumbnailHeight = 128;

    // May stay null; RefreshThumbnail then does nothing.
    Image* imgThumbnail = nullptr;

    const std::shared_ptr<TutoDataStep>& GetTutoDataStep() const { return tutoDataStep; }
    // Shares the step instead of copying it, so an edit made through the entry shows in the
    // tutorial at once.
    void SetTutoDataStep(std::shared_ptr<TutoDataStep> pStep) { tutoDataStep = std::move(pStep); }
    void InitializeAsNew();

    bool IsSelected();
    void SetIsSelected(bool pIsSelected);
    void OnClick() override;
    // Tells the selection observers without the press feedback.
    void Select();

    // Only asks; the observers hear of it when ConfirmDelete gets true.
    void Delete();
    void ConfirmDelete(bool pYesDelete);
    void MoveUp();
    void MoveDown();

    // Takes the colour from the palette at the step's colour index, so it must be called again
    // when that index or the triangles change.
    void RefreshThumbnail(ColorPaletteTuto& pColorPalette, int pNbColumns, int pNbRows);

    void AddSelectionObserver(StatusUpdateItemStep pMethode) { OnSelection.push_back(std::move(pMethode)); }
    void AddDeleteObserver(StatusUpdateItemStep pMethode) { OnDelete.push_back(std::move(pMethode)); }
    void AddMoveObserver(StatusUpdateItemStepMoved pMethode) { OnMove.push_back(std::move(pMethode)); }

private:
    void Tell(const std::vector<StatusUpdateItemStep>& pObservers);
    void TellMove(bool pMoveUp);

    std::shared_ptr<TutoDataStep> tutoDataStep;
    std::vector<StatusUpdateItemStep> OnSelection;
    std::vector<StatusUpdateItemStep> OnDelete;
    std::vector<StatusUpdateItemStepMoved> OnMove;
};
