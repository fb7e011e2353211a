#pragma once

#include <string>

#include "engine/Component.h"

class Button;
class ContentMenuSettings;

// One language button of the settings page, named in its own language.
class CountryButton : public Component {
public:
    static constexpr float unselectedAlpha = 0.4f;

    ContentMenuSettings* menuSettings = nullptr;
    std::string countryCode;
    Button* btnCountry = nullptr;

    void SelectCountry();
    void SetSelected(bool pIsSelected);
    bool IsSelected() const { return selected; }

    void Awake() override;

private:
    bool selected = false;
};
