#pragma once

#include <string>
#include <vector>

#include "parents/AbstractSpecificContentMenu.h"

class CountryButton;
class Toggle;

// The settings page: the twenty language buttons and the music switch.
class ContentMenuSettings : public AbstractSpecificContentMenu {
public:
    Toggle* chkMusic = nullptr;
    std::vector<CountryButton*> tabCountryButtons;

    void SetCurrentLanguage(const std::string& pNewLanguageCode);
    // Runs before the switch changes its own state.
    void OnMusicSettingPressed();

    void SetVisibility(bool pIsShown) override;
    void Awake() override;

private:
    void MarkSelected(const std::string& pCode);
};
