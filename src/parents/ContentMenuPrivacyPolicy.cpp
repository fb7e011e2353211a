/*
 * Works out the policy address anew before each show, so a changed language takes effect the next
 * time the page opens.
 */
#include "parents/ContentMenuPrivacyPolicy.h"

#include "account/GoogleAnalyticsSingleton.h"
#include "parents/SiteLinks.h"
#include "services/TranslationManager.h"

void ContentMenuPrivacyPolicy::BeforeShow() { url = SiteLinks::PrivacyPolicy(TranslationManager::Instance().GetLanguageCode(), true); }

void ContentMenuPrivacyPolicy::OnBecameActive() { GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_ClickedPrivacyPolicy"); }
