/*
 * Draws one kid's row and turns its taps into selections and edits. SetIsSelected recolours the
 * row and tells the observers, through which KidManagement deselects the other rows. Edits go
 * through the shared KidNameEditor, and the answer returns to OnEditEnded, which renames the kid
 * or asks KidManagement to delete it.
 */
#include "parents/KidNameItem.h"

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "account/KidData.h"
#include "account/KidLibrary.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "parents/KidManagement.h"
#include "parents/KidName.h"
#include "parents/KidNameEditor.h"

namespace {
// The parent area's deep blue: the white name on it keeps a contrast of 4.5:1.
const Color kBlue = Color::FromBytes(0x1D, 0x5F, 0xE0);
const Color kGrey(136.0f / 255.0f, 158.0f / 255.0f, 172.0f / 255.0f, 1.0f);
const Color kName(0.1f, 0.1f, 0.1f, 1.0f);
}  // namespace

void KidNameItem::Initialize(std::shared_ptr<KidData> pKidData, KidManagement* pKidManagement) {
    kidData = std::move(pKidData);
    kidManagement = pKidManagement;
    if (lblKidName) lblKidName->text = KidName::Shown(kidData);
    ApplyColours();
}

void KidNameItem::AddSelectedObserver(StatusUpdateSelected methode) {
    if (methode) OnSelected.push_back(std::move(methode));
}

void KidNameItem::SetIsSelected(bool pSelected) {
    isSelected = pSelected;
    ApplyColours();
    // Only a selection plays the punch and is announced; a deselection just changes the colours.
    if (!pSelected) return;
    TweenOptions options;
    options.time = 1.4f;
    GetScene().Tweens().PunchScale(GetObject(), {-0.5f, -0.5f, 0}, options);
    // The copy keeps the loop valid if an observer adds another one to this row.
    const std::vector<StatusUpdateSelected> observers = OnSelected;
    for (const auto& observer : observers) observer(*this);
}

void KidNameItem::ApplyColours() {
    if (imgBackground) imgBackground->color = isSelected ? kBlue : Color::White();
    if (imgKid) imgKid->color = isSelected ? Color::White() : kGrey;
    if (imgEdit) imgEdit->color = isSelected ? Color::White() : kBlue;
    if (lblKidName) lblKidName->color = isSelected ? Color::White() : kName;
}

void KidNameItem::Select() {
    SetIsSelected(true);
    // The routine runs on the panel, because a refresh during the delay may destroy this row.
    if (kidManagement) kidManagement->StartRoutine(kidManagement->BackToMenuAfterSelection(), "BackToMenuAfterSelection");
}

void KidNameItem::EditKid() {
    if (!kidManagement || !kidManagement->kidNameEditor) return;
    // A sync answer may rebuild the rows while the popup is open: the answer
    // goes to the row the kid has by then, never to this one, which may be gone.
    KidManagement* management = kidManagement;
    // The shared pointer keeps the kid alive for the lookup even after the rows were rebuilt.
    const std::shared_ptr<KidData> kid = kidData;
    // The field starts with the label's text, already free of control characters and cut to 24
    // characters.
    management->kidNameEditor->ShowToEdit(lblKidName ? lblKidName->text : std::string(),
                                          [management, kid](const std::string& pName, bool pSuccess, bool pDelete) {
                                              // If the kid no longer has a row, the answer is
                                              // dropped.
                                              if (KidNameItem* row = management->RowOf(kid)) row->OnEditEnded(pName, pSuccess, pDelete);
                                          });
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_EditKid_InDashboard");
}

void KidNameItem::OnEditEnded(const std::string& pNewName, bool pSuccess, bool pDelete) {
    if (!pSuccess) return;
    if (pDelete) {
        // DeleteItem may destroy this row, so no member is touched after it.
        if (kidManagement) kidManagement->DeleteItem(*this);
        return;
    }
    // The label is written before RenameKid: if that call announced an update at once, the rebuild
    // would destroy this row.
    if (lblKidName) lblKidName->text = KidName::Shown(pNewName);
    KidLibrary::Instance().RenameKid(kidData, pNewName);
}
