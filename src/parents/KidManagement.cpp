/*
 * Keeps one row per kid of the account and keeps the selected row in step with the account's
 * current kid. Opening the panel fills the list and then subscribes to account updates; each
 * update destroys the rows and builds new ones, so a row pointer held across an update goes stale.
 * Selecting a row, by tap or from here, runs through KidNameItem::SetIsSelected back into
 * OnItemSelected, which passes the choice on to KidLibrary unless a server refresh caused it.
 */
#include "parents/KidManagement.h"

#include <algorithm>

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "account/KidData.h"
#include "account/KidLibrary.h"
#include "account/NameFold.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/InputField.h"
#include "parents/DashboardController.h"
#include "parents/KidName.h"
#include "parents/KidNameEditor.h"
#include "parents/KidNameItem.h"

namespace {
// The search finds a name whatever its case or width.
std::string Folded(const std::string& pText) { return NameFold::Key(pText); }
}  // namespace

void KidManagement::OnEnable() {
    if (txtSearchField) txtSearchField->SetTextWithoutNotify("");
    openingSelected = false;
    RefreshFriendList();
    // Subscribed after the first fill, so an update announced during that fill does not come back
    // into RefreshFromServer.
    userDataObserver = AccountManager::Instance().AddUserDataUpdateObserver([this] { RefreshFromServer(); });
}

void KidManagement::OnDisable() {
    if (userDataObserver) AccountManager::Instance().RemoveUserDataUpdateObserver(userDataObserver);
    // Zero stands for no subscription, so a second disable removes nothing.
    userDataObserver = 0;
}

void KidManagement::RefreshFromServer() {
    // The flag must be set before the rebuild, because SetIsSelected(true) calls OnItemSelected
    // before it returns, and cleared afterwards so that the next tap reaches SelectKid again.
    refreshingFromServer = openingSelected;
    RefreshFriendList();
    // CreateItem makes its rows active, so the text still in the search field has to be applied
    // again.
    RefreshSearchFilter();
    refreshingFromServer = false;
}

void KidManagement::RefreshFriendList() {
    for (KidNameItem* row : lstKidItems) row->GetObject().Destroy();
    lstKidItems.clear();
    AccountManager& account = AccountManager::Instance();
    for (const auto& kid : account.ListKids(false)) CreateItem(kid);
    // A current kid missing from the list (removed meanwhile) gives way to the first one.
    KidNameItem* current = RowOf(account.CurrentKid());
    if (!current && !lstKidItems.empty()) current = lstKidItems.front();
    if (current) current->SetIsSelected(true);
}

// Shows the rows whose folded name contains the folded search. An empty search is found at
// position 0 of any name, so the whole list shows; a row without a kid counts as an empty name and
// shows only then.
void KidManagement::RefreshSearchFilter() {
    const std::string search = txtSearchField ? Folded(txtSearchField->Text()) : std::string();
    for (KidNameItem* row : lstKidItems) {
        const std::string name = row->Kid() ? Folded(row->Kid()->FirstName()) : std::string();
        row->GetObject().SetActive(name.find(search) != std::string::npos);
    }
}

// Needs itemTemplate and content to be set. The new row is shown whatever the search holds, and
// stays unselected until a caller decides.
KidNameItem& KidManagement::CreateItem(std::shared_ptr<KidData> pKidData) {
    KidNameItem& row = itemTemplate(*content);
    Object& object = row.GetObject();
    object.SetActive(true);
    object.localScale = {1, 1, 1};
    row.Initialize(std::move(pKidData), this);
    row.AddSelectedObserver([this](KidNameItem& pItem) { OnItemSelected(pItem); });
    lstKidItems.push_back(&row);
    return row;
}

void KidManagement::OnItemSelected(KidNameItem& pItem) {
    for (KidNameItem* row : lstKidItems) {
        // Deselecting does not notify observers, so this loop cannot call OnItemSelected again.
        if (row != &pItem) row->SetIsSelected(false);
    }
    if (refreshingFromServer) return;
    openingSelected = true;
    KidLibrary::Instance().SelectKid(pItem.Kid());
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_ChangeCurrentKidInDashboard");
}

void KidManagement::CreateNewKid() {
    if (kidNameEditor) {
        kidNameEditor->ShowToCreate([this](const std::string& pName, bool pSuccess, bool pDelete) { OnCreatedNewKidConfirmed(pName, pSuccess, pDelete); });
    }
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_CreateKid_InDashboard");
}

void KidManagement::OnCreatedNewKidConfirmed(const std::string& pNewName, bool pSuccess, bool pDelete) {
    if (!pSuccess || pDelete) return;
    // The search is emptied first: a later refresh would hide the new row if the old text did not
    // match its name.
    if (txtSearchField) txtSearchField->SetTextWithoutNotify("");
    RefreshSearchFilter();
    auto kid = KidLibrary::Instance().CreateKid(pNewName, false);
    if (!kid) return;
    KidNameItem& row = CreateItem(kid);
    row.SetIsSelected(false);
    // First on screen but last in lstKidItems; the next rebuild puts it where ListKids has it.
    row.GetObject().SetSiblingIndex(0);
    TweenOptions options;
    options.time = 1.4f;
    GetScene().Tweens().PunchScale(row.GetObject(), {0.65f, 0.65f, 0}, options);
}

void KidManagement::DeleteItem(KidNameItem& pKidItem) {
    // The last kid stays, whatever the editor offered when it opened.
    if (lstKidItems.size() < 2) return;
    // Out of the list before DeleteKid, so that RowOf cannot return this row and a rebuild during
    // that call would not destroy it twice.
    lstKidItems.erase(std::remove(lstKidItems.begin(), lstKidItems.end(), &pKidItem), lstKidItems.end());
    AccountManager& account = AccountManager::Instance();
    const auto kid = pKidItem.Kid();
    // Read before DeleteKid, after which the account may name another current kid.
    const bool wasCurrent = kid && kid == account.CurrentKid();
    KidLibrary::Instance().DeleteKid(kid);
    if (wasCurrent) {
        if (KidNameItem* current = RowOf(account.CurrentKid())) current->SetIsSelected(true);
    }
    pKidItem.GetObject().Destroy();
}

Routine KidManagement::BackToMenuAfterSelection() {
    // After 0.4 s the selected row has been seen in its new colours, and the controller is looked
    // up only then.
    co_await WaitForSeconds{backDelay};
    if (dashboardController) dashboardController->Back();
}

KidNameItem* KidManagement::RowOf(const std::shared_ptr<KidData>& pKid) const {
    if (!pKid) return nullptr;
    // The same object is sought through the whole list first, so an exact row wins over an earlier
    // one that only shares its name.
    for (KidNameItem* row : lstKidItems) {
        if (row->Kid() == pKid) return row;
    }
    // The current kid may be another copy of a listed kid: the same id, else the same name.
    for (KidNameItem* row : lstKidItems) {
        const auto& kid = row->Kid();
        if (!kid) continue;
        // The ids are dereferenced only once both kids pass hasValidID; otherwise only the names
        // can match.
        const bool sameId = KidData::hasValidID(kid) && KidData::hasValidID(pKid) && *kid->id == *pKid->id;
        if (sameId || (kid->firstname && pKid->firstname && NameFold::Same(*kid->firstname, *pKid->firstname))) return row;
    }
    return nullptr;
}
