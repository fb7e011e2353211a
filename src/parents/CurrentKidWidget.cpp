/*
 * Keeps the home screen's kid name, arrows and drawing rows in step with the account, and carries
 * out switching, adding, renaming and deleting kids. Changes end in Refresh, which also runs when
 * the account reports new user data. Adding and editing go through a chain of callbacks: the
 * equation gate, then the name editor, then KidLibrary. The edited kid is held in editedKid
 * between the last two steps.
 */
#include "parents/CurrentKidWidget.h"

#include <algorithm>
#include <utility>

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "account/KidData.h"
#include "account/KidLibrary.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/ui/Label.h"
#include "library/MenuAccueuil.h"
#include "parents/DashboardController.h"
#include "parents/KidName.h"
#include "parents/KidNameEditor.h"
#include "parents/MenuEquation.h"

void CurrentKidWidget::Start() {
    Refresh();
    // A server answer may change the kids or the current one.
    userDataObserver = AccountManager::Instance().AddUserDataUpdateObserver([this] { Refresh(); });
}

void CurrentKidWidget::OnDestroy() {
    // The observer captures this widget, so it must be removed before the widget goes. Zero means
    // that Start has not registered one.
    if (userDataObserver) AccountManager::Instance().RemoveUserDataUpdateObserver(userDataObserver);
}

void CurrentKidWidget::Refresh() {
    SetCurrentKid();
    // The arrows need at least two kids, as there is nothing to switch to otherwise.
    const bool several = AccountManager::Instance().ListKids(false).size() > 1;
    if (btnLeft) btnLeft->SetActive(several);
    if (btnRight) btnRight->SetActive(several);
    StartRoutine(ResetScrollsAfterDelay(), "ResetScrollsAfterDelay");
}

Routine CurrentKidWidget::ResetScrollsAfterDelay() {
    co_await WaitForSeconds{resetScrollDelay};
    if (menuAccueuil) menuAccueuil->ResetScrolls();
}

void CurrentKidWidget::SetCurrentKid() {
    const std::string shown = KidName::Shown(AccountManager::Instance().CurrentKid());
    // The label still holds the name from the last refresh, so it must be compared before it is
    // overwritten below. An empty label is the first filling, not a change of kid.
    const bool otherKid = lblKid && !lblKid->text.empty() && lblKid->text != shown;
    // Another kid, or drawings that came from the server (a start's late fetch): the rows follow.
    if (menuAccueuil && (otherKid || menuAccueuil->RowsAreBehind())) {
        menuAccueuil->UpdateLegacyList();
        menuAccueuil->RefreshDrawingList();
    }
    if (lblKid) lblKid->text = shown;
}

// The choice wraps around at both ends: with 3 kids, right from position 2 gives 3 and then 0, and
// left from 0 gives -1 and then 2. If the current kid is not in the list, position stays -1, so
// right picks the first kid and left (-2) the last.
void CurrentKidWidget::ChangeKid(bool pGoRight) {
    AccountManager& account = AccountManager::Instance();
    const auto kids = account.ListKids(false);
    if (kids.empty()) return;
    const auto current = account.CurrentKid();
    int position = -1;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (kids[i] == current) position = static_cast<int>(i);
    }
    const int count = static_cast<int>(kids.size());
    int next = pGoRight ? position + 1 : position - 1;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    KidLibrary::Instance().SelectKid(kids[static_cast<std::size_t>(next)]);
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_ChangeCurrentKidWithWidget");
    Refresh();
}

// The event counts presses of the button, whether or not the gate is then passed.
void CurrentKidWidget::AddKid() {
    if (menuEquation) menuEquation->Show([this] { OnAddKidConfirmed(); });
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_CreateKid_Widget");
}

void CurrentKidWidget::OnAddKidConfirmed() {
    // A kid is created only for a connected account; otherwise the parent is taken to the
    // dashboard to connect first.
    if (!AccountManager::Instance().IsConnected()) {
        if (dashboardController) dashboardController->ShowDashboardToConnect();
        return;
    }
    if (kidNameEditor) {
        kidNameEditor->ShowToCreate([this](const std::string& pName, bool pSuccess, bool pDelete) { OnCreatedNewKidConfirmed(pName, pSuccess, pDelete); });
    }
}

void CurrentKidWidget::OnCreatedNewKidConfirmed(const std::string& pNewName, bool pSuccess, bool pDelete) {
    // The editor reports create, rename and delete through the same callback shape; a delete means
    // nothing for a kid that does not exist yet.
    if (!pSuccess || pDelete) return;
    if (!KidLibrary::Instance().CreateKid(pNewName, true)) return;
    Refresh();
}

void CurrentKidWidget::EditKid() {
    if (menuEquation) menuEquation->Show([this] { OnEditKidConfirmed(); });
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_EditKid_Widget");
}

void CurrentKidWidget::OnEditKidConfirmed() {
    if (!kidNameEditor) return;
    // The kid shown now: a sync answer while the popup is open may change the current one.
    editedKid = AccountManager::Instance().CurrentKid();
    kidNameEditor->ShowToEdit(lblKid ? lblKid->text : std::string(),
                              [this](const std::string& pName, bool pSuccess, bool pDelete) { OnEditedKidConfirmed(pName, pSuccess, pDelete); });
}

void CurrentKidWidget::OnEditedKidConfirmed(const std::string& pNewName, bool pSuccess, bool pDelete) {
    // Emptied whatever the answer, so a cancelled edit does not keep the kid for the next one.
    const std::shared_ptr<KidData> kid = std::exchange(editedKid, nullptr);
    if (!pSuccess) return;
    const auto kids = AccountManager::Instance().ListKids(false);
    // The pointers are compared, not the names: the very object the popup was opened for must
    // still be in the list. A sync may have removed it meanwhile, and then neither the rename nor
    // the delete is applied to whoever is current now.
    if (!kid || std::find(kids.begin(), kids.end(), kid) == kids.end()) {
        Log::Warning("CurrentKidWidget: the kid being renamed is gone; the name is not applied");
        Refresh();
        return;
    }
    if (pDelete) {
        KidLibrary::Instance().DeleteKid(kid);
    } else {
        KidLibrary::Instance().RenameKid(kid, pNewName);
    }
    Refresh();
}
