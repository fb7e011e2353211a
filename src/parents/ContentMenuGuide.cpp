/*
 * Chooses what the guide page offers by account language and platform, then leaves the loading to
 * the base class. BeforeShow does this on each show by setting url and isWebViewLocked, which the
 * base reads right after it.
 */
#include "parents/ContentMenuGuide.h"

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Object.h"
#include "engine/Strings.h"
#include "parents/DashboardController.h"
#include "parents/SiteLinks.h"

// The case of the code does not matter: "EN" and "en" both give the English file. An empty result
// is what BeforeShow takes as "no guide".
std::string ContentMenuGuide::GuideFile(const std::string& pLanguage) {
    const std::string language = Strings::ToLowerAscii(pLanguage);
    if (language == "en") return "ParentGuide_EN.pdf";
    if (language == "fr") return "ParentGuide_FR.pdf";
    return "";
}

void ContentMenuGuide::BeforeShow() {
    const std::string file = GuideFile(AccountManager::Instance().Language());
    isLocalFile = true;
    isWebViewLocked = file.empty();
    if (lblGuide) lblGuide->SetActive(file.empty());
    if (btnDownloadPdf) btnDownloadPdf->SetActive(runsOnAndroid && !file.empty());
    // Left empty on Android, which keeps the base class from starting the web view there even
    // though the page is not locked.
    url = !file.empty() && !runsOnAndroid ? file : std::string();
}

void ContentMenuGuide::OnBecameActive() { GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_GuidePageOpened"); }

void ContentMenuGuide::downloadPdf() {
    const std::string language = Strings::ToLowerAscii(AccountManager::Instance().Language());
    std::string path;
    if (language == "en") path = "/pdf/LumiqaGuideEN.pdf";
    if (language == "fr") path = "/pdf/LumiqaGuideFR.pdf";
    if (path.empty()) return;
    if (auto* dashboard = GetObject().GetComponentInParent<DashboardController>()) dashboard->OpenURL(SiteLinks::AssetHost() + path);
}
