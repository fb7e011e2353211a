/*
 * Passes a press on to the settings page as a language code, and paints the button as chosen or
 * not when that page calls back.
 */
#include "parents/CountryButton.h"

#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "parents/ContentMenuSettings.h"

void CountryButton::Awake() {
    if (!btnCountry) btnCountry = GetObject().GetComponent<Button>();
}

void CountryButton::SelectCountry() {
    if (menuSettings) menuSettings->SetCurrentLanguage(countryCode);
}

void CountryButton::SetSelected(bool pIsSelected) {
    selected = pIsSelected;
    if (lblCaption) lblCaption->color = pIsSelected ? selectedTextColor : unselectedTextColor;
    // The settings page marks its buttons from its own Awake, which may run before this one's, so
    // the button is looked up here too.
    if (!btnCountry) btnCountry = GetObject().GetComponent<Button>();
    if (!btnCountry) return;
    btnCountry->normalColor = Color(1, 1, 1, pIsSelected ? 1.0f : unselectedAlpha);
    // Copied to the graphic as well, so that the change shows without waiting for the button to
    // change state.
    if (btnCountry->targetGraphic) btnCountry->targetGraphic->tint = btnCountry->normalColor;
}
