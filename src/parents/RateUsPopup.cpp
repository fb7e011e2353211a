/*
 * Moves the sliding panel and the fading backdrop together and remembers which way they went;
 * either may be unset. Only showing writes to the account. F12 opens the popup, and Escape is
 * heeded only while it is visible.
 */
#include "parents/RateUsPopup.h"

#include "account/AccountManager.h"
#include "engine/Input.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

void RateUsPopup::SetIsVisible(bool pIsVisible) {
    visible = pIsVisible;
    if (pIsVisible) {
        if (panRateUs) panRateUs->SlideIn(false);
        if (panClickOut) panClickOut->FadeIn();
        AccountManager::Instance().SetHasSeenRateUsPopup(true);
        return;
    }
    if (panRateUs) panRateUs->SlideOut(false);
    if (panClickOut) panClickOut->FadeOut();
}

void RateUsPopup::Update() {
    if (Input::GetKeyDown(KeyCode::F12)) SetIsVisible(true);
    if (Input::GetKeyDown(KeyCode::Escape) && visible) SetIsVisible(false);
}
