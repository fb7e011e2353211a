/*
 * Links the settings page's switches and language buttons to the stored account settings. Awake
 * reads the stored values into the widgets; after that a press travels the other way, from the
 * widget through this page to AccountManager. A language choice also goes to TranslationManager,
 * and MarkSelected then repaints the buttons.
 */
#include "parents/ContentMenuSettings.h"

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "engine/Object.h"
#include "engine/ui/Toggle.h"
#include "parents/CountryButton.h"
#include "services/TranslationManager.h"

void ContentMenuSettings::Awake() {
    // The buttons must be gathered before MarkSelected, which walks this list.
    tabCountryButtons = GetObject().GetComponentsInChildren<CountryButton>(true);
    MarkSelected(TranslationManager::Instance().GetLanguageCode());
    if (chkMusic) chkMusic->SetIsOn(AccountManager::Instance().Sound());
    if (chkPotShapes) chkPotShapes->SetIsOn(AccountManager::Instance().PotShapes());
}

void ContentMenuSettings::SetVisibility(bool pIsShown) {
    AbstractPageContentMenu::SetVisibility(pIsShown);
    if (pIsShown) GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_SettingsPageOpened");
}

void ContentMenuSettings::SetCurrentLanguage(const std::string& pNewLanguageCode) {
    TranslationManager& translations = TranslationManager::Instance();
    // Pressing the language already in use does nothing, so no event is logged and nothing is
    // stored.
    if (pNewLanguageCode == translations.GetLanguageCode()) return;
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_ChangedLanguageTo_" + pNewLanguageCode);
    translations.SetLanguage(pNewLanguageCode, true);
    AccountManager::Instance().SetLanguage(pNewLanguageCode);
    MarkSelected(pNewLanguageCode);
}

void ContentMenuSettings::MarkSelected(const std::string& pCode) {
    // Repainting the whole list clears the old choice along with marking the new one. A code that
    // no button carries leaves them all unselected.
    for (CountryButton* button : tabCountryButtons) button->SetSelected(button->countryCode == pCode);
}

void ContentMenuSettings::OnMusicSettingPressed() {
    // The switch still holds its old state here, so the new setting is the opposite: isOn true
    // gives false. Without a switch the result is true.
    const bool newSetting = !(chkMusic && chkMusic->isOn);
    GoogleAnalyticsSingleton::Instance().LogEvent(std::string("Dashboard_ChangedMusicIsActive_") + (newSetting ? "True" : "False"));
    AccountManager::Instance().SetSound(newSetting);
}

void ContentMenuSettings::OnPotShapesSettingPressed() {
    const bool newSetting = !(chkPotShapes && chkPotShapes->isOn);
    GoogleAnalyticsSingleton::Instance().LogEvent(std::string("Dashboard_ChangedPotShapesAreShown_") + (newSetting ? "True" : "False"));
    AccountManager::Instance().SetPotShapes(newSetting);
}
