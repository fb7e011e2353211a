/*
 * Runs the dashboard's main page: it slides the page's parts in and out, shows the connection
 * state and the current kid, and passes taps on to other pages or links. Showing the page
 * refreshes everything from AccountManager, and a log-out from here repeats that refresh.
 * Navigation and links go through the DashboardController found among the parents, while the
 * log-out itself is handed to the account page.
 */
#include "parents/ContentMenuMain.h"

#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Strings.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "parents/ContentMenuLoginAndKids.h"
#include "parents/DashboardController.h"
#include "parents/KidName.h"
#include "parents/RateUsPopup.h"
#include "parents/SiteLinks.h"
#include "services/TranslationManager.h"
#include "ui/Ballon.h"
#include "ui/UISlide.h"

namespace {
void Slide(UISlide* pSlide, bool pIn) {
    if (!pSlide) return;
    if (pIn) pSlide->SlideIn(false);
    else pSlide->SlideOut(false);
}

void SetShown(Object* pObject, bool pShown) {
    if (pObject) pObject->SetActive(pShown);
}
}  // namespace

void ContentMenuMain::SetVisibility(bool pIsShown) {
    // Only showing touches the page's own active state; hiding slides the parts away and leaves
    // the object active.
    if (pIsShown) GetObject().SetActive(true);
    if (imgDragCatcher) imgDragCatcher->SetEnabled(pIsShown);
    Slide(panTitleRow, pIsShown);
    Slide(panTop, pIsShown);
    Slide(panBottom, pIsShown);
    if (!pIsShown) Slide(panWhyLoginPopup, false);
    // The balloons are gathered on the first showing and kept, so one added to the page later is
    // not in the list. Hiding before any showing finds the list empty.
    if (pIsShown && !ballonsGathered) {
        tabBallons = GetObject().GetComponentsInChildren<Ballon>(true);
        ballonsGathered = true;
    }
    for (Ballon* ballon : tabBallons) {
        if (pIsShown) ballon->Show();
        else ballon->Hide();
    }
    if (pIsShown) RefreshCurrentConnection();
}

void ContentMenuMain::RefreshCurrentConnection() {
    AccountManager& account = AccountManager::Instance();
    const bool connected = account.IsConnected();
    // A refused session offers the login, which keeps this account's changes.
    const bool refused = account.SessionRefused();
    SetShown(panOnline, connected && !refused);
    // The exact opposite of the line above, so one panel shows at a time: connected but refused
    // gives the offline one.
    SetShown(panOffline, !connected || refused);
    bool addKid = true;
    if (connected) {
        if (lblEmailConnected) lblEmailConnected->text = account.GetEmailAccount().value_or("");
        // With no kid or one kid the add button shows; from two on, the switch button takes its
        // place. Without a connection it stays on add.
        addKid = account.ListKids(false).size() < 2;
    }
    SetShown(btnAddKid, addKid);
    SetShown(btnSwitchKid, !addKid);
    if (lblCurrentKid) lblCurrentKid->text = KidName::Shown(account.CurrentKid());
    RefreshStorageNotice();
}

// Builds one text from the storage problems, the refused session and the pending log-out warning.
// The line break goes in front of each entry but the first, so two entries make two lines with no
// blank one, and no entries hide the label.
void ContentMenuMain::RefreshStorageNotice() {
    if (!lblStorageNotice) return;
    std::string notice;
    for (const StorageProblem& problem : AccountManager::Instance().StorageProblems()) {
        const std::string line = Strings::ReplaceAll(TranslationManager::Instance().Translate(problem.TranslationKey()), "[PATH]", problem.path.string());
        notice += (notice.empty() ? "" : "\n") + line;
    }
    const auto addLine = [&notice](const char* pKey) {
        notice += (notice.empty() ? "" : "\n") + TranslationManager::Instance().Translate(pKey);
    };
    if (AccountManager::Instance().SessionRefused()) addLine("loginAgain");
    if (contentMenuLoginAndKids && contentMenuLoginAndKids->LogoutWarned()) addLine("logoutUnsent");
    lblStorageNotice->text = notice;
    lblStorageNotice->GetObject().SetActive(!notice.empty());
}

void ContentMenuMain::ShowCreateAccountTipAfterDelay() {
    if (!panWhyLoginPopup) return;
    // The delay stays on the popup after this call, which is why ChangeKidAfterDelay sets it back
    // to zero before its own slide.
    panWhyLoginPopup->delayIn = whyLoginDelay;
    panWhyLoginPopup->SlideIn(false);
}

void ContentMenuMain::ChangeKid() { StartRoutine(ChangeKidAfterDelay(0.0f), "ChangeKidAfterDelay"); }

Routine ContentMenuMain::ChangeKidAfterDelay(float pDelay) {
    // A connected account goes straight to the account page without waiting. Otherwise, after the
    // delay, the offline panel is punched and the popup explains why to log in.
    if (AccountManager::Instance().IsConnected()) {
        if (DashboardController* dashboard = Dashboard()) dashboard->SetCurrentMenu(contentMenuLoginAndKids);
        co_return;
    }
    co_await WaitForSeconds{pDelay};
    if (panOffline) {
        TweenOptions options;
        options.time = 1.5f;
        GetScene().Tweens().PunchScale(*panOffline, {0.5f, 0.5f, 0}, options);
    }
    if (panWhyLoginPopup) {
        panWhyLoginPopup->delayIn = 0.0f;
        // A popup that is already active is left alone, so repeated taps do not restart its slide.
        if (!panWhyLoginPopup->GetObject().ActiveSelf()) panWhyLoginPopup->SlideIn(false);
    }
}

void ContentMenuMain::ShowLoginMenu() {
    if (DashboardController* dashboard = Dashboard()) dashboard->SetCurrentMenu(contentMenuLoginAndKids);
}

void ContentMenuMain::Logout() {
    // The account page owns the log-out and its warning about unsent changes.
    if (contentMenuLoginAndKids) contentMenuLoginAndKids->Logout();
    // Needed even when the call only gave the warning, because the notice on this page reads that
    // state from the account page.
    RefreshCurrentConnection();
}

void ContentMenuMain::GoFacebook() { Open(SiteLinks::Facebook(), "Dashboard_ClickedFacebook"); }
void ContentMenuMain::GoTwitter() { Open(SiteLinks::Twitter(), "Dashboard_ClickedTwitter"); }
void ContentMenuMain::GoBlog() { Open(SiteLinks::Blog(), "Dashboard_ClickedWebsite"); }
void ContentMenuMain::GoMail() { Open(SiteLinks::Mail(), ""); }
void ContentMenuMain::GoRateUs() { Open(SiteLinks::RateUs(AppSettings::isAmazonBuild), "Dashboard_ClickedRateUs"); }

void ContentMenuMain::Open(const std::string& pUrl, const std::string& pEvent) {
    DashboardController* dashboard = Dashboard();
    // Links leave the app: only from a dashboard opened through the gate.
    if (!dashboard || !dashboard->IsOpen()) {
        Log::Warning("Dashboard: a link was asked for while the dashboard is closed; not opened");
        return;
    }
    // The address and the event are handled separately: an empty address opens nothing but its
    // event is still logged, and an empty event, as for mail, opens the link without logging.
    if (!pUrl.empty()) dashboard->OpenURL(pUrl);
    if (!pEvent.empty()) GoogleAnalyticsSingleton::Instance().LogEvent(pEvent);
}

void ContentMenuMain::ShowRateUsPopup() {
    if (rateUsPopup) rateUsPopup->SetIsVisible(true);
}

DashboardController* ContentMenuMain::Dashboard() const { return GetObject().GetComponentInParent<DashboardController>(); }
