#pragma once

#include <string>
#include <vector>

#include "parents/AbstractPageContentMenu.h"

class CountryButton;
class Toggle;

// The settings page: the twenty language buttons, the music switch and the
// switch that puts shapes on the paint pots.
class ContentMenuSettings : public AbstractPageContentMenu {
public:
    Toggle* chkMusic = nullptr;
    Toggle* chkPotShapes = nullptr;
    std::vector<CountryButton*> tabCountryButtons;

    void SetCurrentLanguage(const std::string& pNewLanguageCode);
    // Runs before the switch changes its own state.
    void OnMusicSettingPressed();
    // Runs before the switch changes its own state, as the music one does.
    void OnPotShapesSettingPressed();

    void SetVisibility(bool pIsShown) override;
    void Awake() override;

private:
    void MarkSelected(const std::string& pCode);
};
