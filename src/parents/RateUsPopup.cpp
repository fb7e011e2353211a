/*
 * Slides the rate-us panel and fades its click-out area together, and lets them show only while a
 * dashboard above them in the hierarchy is open; having no such dashboard counts as closed.
 */
#include "parents/RateUsPopup.h"

#include "account/AccountManager.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "parents/DashboardController.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

bool RateUsPopup::DashboardIsOpen() const {
    const DashboardController* dashboard = GetObject().GetComponentInParent<DashboardController>();
    return dashboard && dashboard->IsOpen();
}

void RateUsPopup::SetIsVisible(bool pIsVisible) {
    // The popup leads to the store: never outside the parent area.
    if (pIsVisible && !DashboardIsOpen()) return;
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
    // Testing visible first keeps the slide-out and fade-out from being started again on every
    // frame the dashboard stays closed.
    if (visible && (Input::GetKeyDown(KeyCode::Escape) || !DashboardIsOpen())) SetIsVisible(false);
}
