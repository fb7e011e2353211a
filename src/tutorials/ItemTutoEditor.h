#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/AudioClip.h"
#include "tutorials/AbstractListItem.h"
#include "tutorials/TutoData.h"

class Grille;
class Image;
class Object;

// One tutorial entry, in the tutorial menu and in the editor's list. Its own
// image is the background: opaque white when selected, transparent otherwise.
class ItemTutoEditor : public AbstractListItem {
public:
    using StatusUpdateItemTuto = std::function<void(ItemTutoEditor&)>;

    static constexpr Color selectedColor{1, 1, 1, 1};
    static constexpr Color deselectedColor{1, 1, 1, 0};

    std::shared_ptr<TutoData> tutoData;
    // Shown only inside the editor.
    Object* btnDelete = nullptr;
    Image* imgIcon = nullptr;
    std::optional<AudioClip> buttonAudio;

    void Awake() override;

    void Load(const std::string& pChaine);
    void InitializeAsNew(const Grille& pGrille);
    void LoadIconFromResources(const std::string& pIconId);
    const std::shared_ptr<TutoData>& GetTutoData() const { return tutoData; }

    bool IsSelected();
    void SetIsSelected(bool pIsSelected);

    void OnClick() override;
    // As a tap, without the sound and the press feedback.
    void Select();

    // Asks for confirmation; the answer goes to ConfirmDelete.
    void Delete();
    void ConfirmDelete(bool pYesDelete);

    void AddSelectionObserver(StatusUpdateItemTuto pMethode) { OnSelection.push_back(std::move(pMethode)); }
    void AddDeleteObserver(StatusUpdateItemTuto pMethode) { OnDelete.push_back(std::move(pMethode)); }

private:
    void TellSelection();
    std::vector<StatusUpdateItemTuto> OnSelection;
    std::vector<StatusUpdateItemTuto> OnDelete;
};
