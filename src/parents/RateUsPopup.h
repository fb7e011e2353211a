#pragma once

#include "engine/Component.h"

class UIFade;
class UISlide;

// The rate-us popup of the dashboard's main page. Showing it records that it
// has been seen, so the dashboard never shows it again by itself. It shows
// only while the dashboard is open (past the gate) and goes when it closes.
class RateUsPopup : public Component {
public:
    UIFade* panClickOut = nullptr;
    UISlide* panRateUs = nullptr;

    void SetIsVisible(bool pIsVisible);
    bool IsVisible() const { return visible; }

    void Update() override;

private:
    bool DashboardIsOpen() const;
    bool visible = false;
};
