#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

class Button;
class Label;
class ContentMenuSettings;

// One language button of the settings page, named in its own language.
class CountryButton : public Component {
public:
    static constexpr float unselectedAlpha = 0.4f;

    ContentMenuSettings* menuSettings = nullptr;
    std::string countryCode;
    Button* btnCountry = nullptr;
    // The caption follows the choice, so that it reads on the full and on the pale button alike.
    Label* lblCaption = nullptr;
    Color selectedTextColor = Color::White();
    Color unselectedTextColor = Color::Black();

    void SelectCountry();
    void SetSelected(bool pIsSelected);
    bool IsSelected() const { return selected; }

    void Awake() override;

private:
    bool selected = false;
};
