/*
 * Sets the catalogue address once, in Awake, and leaves showing and loading to the base class.
 */
#include "parents/ContentMenuMoreApps.h"

#include "account/GoogleAnalyticsSingleton.h"
#include "parents/SiteLinks.h"
#include "services/TranslationManager.h"

void ContentMenuMoreApps::Awake() { url = SiteLinks::Catalogue(TranslationManager::Instance().GetLanguageCode()); }

void ContentMenuMoreApps::OnBecameActive() { GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_MoreAppsPageOpened"); }
