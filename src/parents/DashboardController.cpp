/*
 * Opens, swaps and closes the pages of the parent area. Requests from the home screen wait for
 * MenuEquation to call back, and then SetCurrentMenu does the page change. currentMenu is the
 * whole state: null means closed, and Back uses it to decide between returning to the main page
 * and closing.
 */
#include "parents/DashboardController.h"

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/platform/PlatformServices.h"
#include "parents/ContentMenuMain.h"
#include "parents/CurrentKidWidget.h"
#include "parents/MenuEquation.h"
#include "parents/SiteLinks.h"
#include "services/SoundManager.h"
#include "services/TranslationManager.h"

void DashboardController::RequestToOpenDashboard() {
    if (menuEquation) menuEquation->Show([this] { ShowDashboardOnEquationSuccess(); });
}

void DashboardController::RequestToOpenMoreApps() {
    if (menuEquation) menuEquation->Show([this] { ShowMoreAppsOnOperationSuccess(); });
}

void DashboardController::ShowDashboardOnEquationSuccess() {
    AccountManager& account = AccountManager::Instance();
    int entries = 0;
    if (account.user) {
        // Keeps the count from before this opening, so 0 means the first time. Without a user it
        // stays 0 and nothing is stored.
        entries = account.user->nbTimesEnteredDashboard;
        account.user->nbTimesEnteredDashboard = entries + 1;
        account.SaveUserData();
    }
    SetCurrentMenu(mainMenu);
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_Open");
    // On the first opening entries is 0 and only the account tip can appear. On the second it is
    // 1, so the rating popup can appear after 1.5 seconds. The two tests exclude each other.
    if (entries > 0 && !account.HasSeenRateUsPopup()) StartRoutine(ShowRateUsPopupAfterDelay(), "ShowRateUsPopupAfterDelay");
    if (entries == 0 && !account.IsConnected() && mainMenu) mainMenu->ShowCreateAccountTipAfterDelay();
}

Routine DashboardController::ShowRateUsPopupAfterDelay() {
    co_await WaitForSeconds{rateUsDelay};
    if (mainMenu) mainMenu->ShowRateUsPopup();
}

void DashboardController::ShowMoreAppsOnOperationSuccess() { SetCurrentMenu(moreAppsMenu); }

void DashboardController::ShowDashboardToConnect() {
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_Open");
    SetCurrentMenu(mainMenu);
    if (mainMenu) StartRoutine(mainMenu->ChangeKidAfterDelay(1.0f), "ChangeKidAfterDelay");
}

// Null closes the dashboard. The old page is hidden before the new one is shown, and currentMenu
// changes only after both calls, so during them it still names the old page.
void DashboardController::SetCurrentMenu(AbstractContentMenu* pNewMenu) {
    if (currentMenu) currentMenu->SetVisibility(false);
    if (pNewMenu) {
        pNewMenu->SetVisibility(true);
        GoogleAnalyticsSingleton::Instance().LogScreen("Dashboard_" + pNewMenu->titleCode);
    } else {
        GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_Close");
        GoogleAnalyticsSingleton::Instance().LogScreen("Accueil");
    }
    currentMenu = pNewMenu;
    if (panBackdrop) panBackdrop->SetActive(pNewMenu != nullptr);
}

void DashboardController::Back() {
    if (!currentMenu) return;
    if (currentMenu == mainMenu) {
        SetCurrentMenu(nullptr);
        // The kid may have been switched, renamed or deleted in the dashboard, so the home
        // screen's widget is redrawn on closing.
        if (currentKidWidget) currentKidWidget->Refresh();
        return;
    }
    // Any other page leads to the main page, even the apps page that was opened straight from the
    // home screen.
    SetCurrentMenu(mainMenu);
}

void DashboardController::OpenURL(const std::string& pUrl) {
    PlatformServices& services = PlatformServices::Current();
    // A missing opener and a refused link end the same way, with a warning in the log and no
    // result for the caller.
    if (!services.urlOpener || !services.urlOpener->OpenUrl(pUrl)) Log::Warning("Dashboard: the link was not opened: " + pUrl);
}

void DashboardController::OpenPrivacyPolicy() {
    OpenURL(SiteLinks::PrivacyPolicy(TranslationManager::Instance().GetLanguageCode(), false));
}

void DashboardController::PlayClickSound() {
    if (clickAudio) SoundManager::Instance().PlaySound(*clickAudio);
}

void DashboardController::Update() {
    // Back returns at once when no page is open, so the key has no effect here on the home screen.
    if (Input::GetKeyDown(KeyCode::Escape)) Back();
}
