#pragma once

#include <vector>

#include "parents/AbstractContentMenu.h"

class Ballon;
class ContentMenuLoginAndKids;
class DashboardController;
class Image;
class Label;
class Object;
class RateUsPopup;
class UISlide;

// The dashboard's main page: who is logged in, the current kid, the buttons
// of the sub-pages, the maker's links, the why-login hint and the rate-us
// popup.
class ContentMenuMain : public AbstractContentMenu {
public:
    static constexpr float whyLoginDelay = 1.0f;

    // The title and the back button, held above the page's scrolling part.
    UISlide* panTitleRow = nullptr;
    UISlide* panTop = nullptr;
    UISlide* panBottom = nullptr;
    UISlide* panWhyLoginPopup = nullptr;
    Object* panOnline = nullptr;
    Object* panOffline = nullptr;
    Label* lblEmailConnected = nullptr;
    Label* lblCurrentKid = nullptr;
    Object* btnSwitchKid = nullptr;
    Object* btnAddKid = nullptr;
    ContentMenuLoginAndKids* contentMenuLoginAndKids = nullptr;
    RateUsPopup* rateUsPopup = nullptr;
    std::vector<Ballon*> tabBallons;
    // The parents' line about the account's files (a failed save, a damaged
    // file put aside), shown while there is something to tell.
    Label* lblStorageNotice = nullptr;
    // Catches drags on the page's empty parts (where it scrolls), only while the page shows.
    Image* imgDragCatcher = nullptr;
    bool ballonsGathered = false;

    void SetVisibility(bool pIsShown) override;

    void GoFacebook();
    void GoTwitter();
    void GoBlog();
    void GoMail();
    void GoRateUs();
    void ShowRateUsPopup();
    void ChangeKid();
    void ShowLoginMenu();
    void Logout();
    void RefreshCurrentConnection();
    void RefreshStorageNotice();
    void ShowCreateAccountTipAfterDelay();
    Routine ChangeKidAfterDelay(float pDelay);

private:
    DashboardController* Dashboard() const;
    void Open(const std::string& pUrl, const std::string& pEvent);
};
