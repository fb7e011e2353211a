/*
 * Asks one question at a time: an opening stores the caller's observer and the name being edited,
 * empty for a new kid, then shows the popup. Validate and DeleteConfirmed send the answer through
 * Notify and hide it. Hide called alone sends nothing, so a caller must not count on an answer.
 */
#include "parents/KidNameEditor.h"

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Strings.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "parents/KidName.h"
#include "services/SoundManager.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

void KidNameEditor::ShowToCreate(StatusUpdateResult pCallBack) {
    originalName.clear();
    if (txtKidName) txtKidName->SetText("");
    if (btnDelete) btnDelete->SetActive(false);
    SetResultObserver(std::move(pCallBack));
    SetTitle("kidEditor_create");
    Show();
}

void KidNameEditor::ShowToEdit(const std::string& pKidName, StatusUpdateResult pCallBack) {
    originalName = pKidName;
    if (txtKidName) txtKidName->SetText(pKidName);
    SetResultObserver(std::move(pCallBack));
    // Delete is offered only while another kid would remain.
    if (btnDelete) btnDelete->SetActive(AccountManager::Instance().ListKids(false).size() > 1);
    SetTitle("kidEditor_rename");
    Show();
}

void KidNameEditor::SetTitle(const std::string& pKey) {
    if (!lblTitle) return;
    if (auto* translated = lblTitle->GetObject().GetComponent<TranslatedText>()) {
        translated->textId = pKey;
        translated->Translate();
    }
}

void KidNameEditor::Show() {
    // An earlier opening may have left the confirmation or the error line visible.
    if (panConfirmDelete) panConfirmDelete->GetObject().SetActive(false);
    if (lblNameError) lblNameError->SetActive(false);
    shown = true;
    Fade().FadeIn();
    if (txtKidName) txtKidName->ActivateInputField();
}

void KidNameEditor::Hide() {
    shown = false;
    if (txtKidName) txtKidName->DeactivateInputField();
    Fade().FadeOut();
}

void KidNameEditor::Validate() {
    // Hide clears shown at once, so a second tap during the fade-out cannot send the answer twice.
    if (!shown || !txtKidName) return;
    const std::string name = KidName::Clean(txtKidName->Text());
    if (!KidName::IsAcceptable(name)) {
        RefuseName();
        return;
    }
    if (lblNameError) lblNameError->SetActive(false);
    // The observer runs before Hide, so a popup it opened again on this editor would be closed
    // straight away.
    Notify(name, true, false);
    GoogleAnalyticsSingleton::Instance().LogEvent(originalName.empty() ? "Dashboard_CreateKid_Completed" : "Dashboard_RenameKid_Completed");
    Hide();
}

void KidNameEditor::RefuseName() {
    SoundManager::Instance().PlaySoundSuccess(false);
    if (!lblNameError) return;
    lblNameError->SetActive(true);
    // A second refusal within 0.6 s comes while the line is still punching; it starts again from
    // full size.
    lblNameError->localScale = {1, 1, 1};
    TweenOptions options;
    options.time = 0.6f;
    GetScene().Tweens().PunchScale(*lblNameError, {0.15f, 0.15f, 0}, options);
}

void KidNameEditor::Delete() {
    // Only the question shows the shortened name; DeleteConfirmed hands originalName on as it was
    // given.
    if (lblDelete) lblDelete->text = Strings::ReplaceAll(TranslationManager::Instance().Translate("deleteKid"), "[KID]", KidName::Shown(originalName));
    if (panConfirmDelete) panConfirmDelete->SlideIn(false);
}

void KidNameEditor::DeleteConfirmed() {
    if (!shown) return;
    Notify(originalName, true, true);
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_DeleteKid_Completed");
    Hide();
}

void KidNameEditor::DeleteCanceled() {
    if (panConfirmDelete) panConfirmDelete->SlideOut(false);
}

void KidNameEditor::SetResultObserver(StatusUpdateResult methode) {
    OnResult.clear();
    if (methode) OnResult.push_back(std::move(methode));
}

void KidNameEditor::Notify(const std::string& pName, bool pSuccess, bool pDelete) {
    // Called from a copy, since an observer that opens the editor again clears OnResult during the
    // loop.
    const std::vector<StatusUpdateResult> observers = OnResult;
    for (const auto& observer : observers) observer(pName, pSuccess, pDelete);
}

// Finds the fade on first use, adding one if the object has none, and keeps it for later calls.
UIFade& KidNameEditor::Fade() {
    if (!uiFade) uiFade = GetObject().GetComponent<UIFade>();
    if (!uiFade) uiFade = &GetObject().AddComponent<UIFade>();
    return *uiFade;
}
