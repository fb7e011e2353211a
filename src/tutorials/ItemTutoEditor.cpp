/*
 * Holds one tutorial with its icon and turns taps and deletions into observer calls. The data
 * comes either from a text line or as an empty tutorial sized to a grid. Selection is kept as the
 * background's colour, which IsSelected compares to find the state.
 */
#include "tutorials/ItemTutoEditor.h"

#include "canvas/Grille.h"
#include "engine/Object.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Image.h"
#include "services/SoundManager.h"
#include "tutorials/TutorialEditorController.h"
#include "tutorials/YesNoPopup.h"

void ItemTutoEditor::Awake() {
    // Without an editor controller among its parents, the entry hides its delete button.
    if (btnDelete) btnDelete->SetActive(GetObject().GetComponentInParent<TutorialEditorController>() != nullptr);
}

void ItemTutoEditor::Load(const std::string& pChaine) {
    tutoData = std::make_shared<::TutoData>(pChaine);
    LoadIconFromResources(tutoData->id);
}

void ItemTutoEditor::InitializeAsNew(const Grille& pGrille) {
    tutoData = std::make_shared<::TutoData>();
    tutoData->largeur = pGrille.largeur;
    tutoData->hauteur = pGrille.hauteur;
}

void ItemTutoEditor::LoadIconFromResources(const std::string& pIconId) {
    if (!imgIcon) return;
    // An empty id is not looked up, and an id without a picture clears the icon, so the picture of
    // a former id does not linger.
    auto texture = pIconId.empty() ? nullptr : PlatformServices::Current().resources->LoadPicture(pIconId);
    imgIcon->sprite = texture ? Sprite::Create(texture, {0.5f, 0.5f}) : nullptr;
}

bool ItemTutoEditor::IsSelected() {
    Image* background = TargetImage();
    return background && background->color.IsIdentical(selectedColor);
}

void ItemTutoEditor::SetIsSelected(bool pIsSelected) {
    if (Image* background = TargetImage()) background->color = pIsSelected ? selectedColor : deselectedColor;
}

void ItemTutoEditor::OnClick() {
    // Ends the press first, so that the later release does not paint the remembered background
    // over the one the selection observers set.
    SetIsPressed(false);
    TellSelection();
    if (buttonAudio) SoundManager::Instance().PlaySound(*buttonAudio);
}

void ItemTutoEditor::Select() { TellSelection(); }

void ItemTutoEditor::Delete() {
    if (YesNoPopup* popup = YesNoPopup::Instance()) popup->Show("Supprimer ce tutoriel?", [this](bool pYes) { ConfirmDelete(pYes); });
}

void ItemTutoEditor::ConfirmDelete(bool pYesDelete) {
    if (!pYesDelete) return;
    // The observers run before Destroy, so they can still read the entry and drop their pointers
    // to it.
    const auto observers = OnDelete;
    for (const auto& observer : observers) observer(*this);
    GetObject().Destroy();
}

void ItemTutoEditor::TellSelection() {
    const auto observers = OnSelection;
    for (const auto& observer : observers) observer(*this);
}
