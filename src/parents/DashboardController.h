#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "services/AudioClip.h"

class AbstractContentMenu;
class ContentMenuLoginAndKids;
class ContentMenuMain;
class CurrentKidWidget;
class MenuEquation;
class Object;

// The parent area over the main screen: opened only through the gate, it
// shows one page at a time (the main page or a sub-page), steps back with the
// back key and closes back to the home screen.
class DashboardController : public Component {
public:
    static constexpr float rateUsDelay = 1.5f;

    MenuEquation* menuEquation = nullptr;
    ContentMenuMain* mainMenu = nullptr;
    ContentMenuLoginAndKids* loginAndKidsMenu = nullptr;
    AbstractContentMenu* moreAppsMenu = nullptr;
    std::optional<AudioClip> clickAudio;
    CurrentKidWidget* currentKidWidget = nullptr;
    AbstractContentMenu* currentMenu = nullptr;
    // Behind the pages while the dashboard is open; it hides the home screen.
    Object* panBackdrop = nullptr;

    void RequestToOpenDashboard();
    void RequestToOpenMoreApps();
    void ShowDashboardOnEquationSuccess();
    void ShowMoreAppsOnOperationSuccess();
    void ShowDashboardToConnect();
    void SetCurrentMenu(AbstractContentMenu* pNewMenu);
    void Back();
    bool IsOpen() const { return currentMenu != nullptr; }
    // Only through the system's browser, and only for the links it accepts.
    void OpenURL(const std::string& pUrl);
    void OpenPrivacyPolicy();
    void PlayClickSound();

    void Update() override;

private:
    Routine ShowRateUsPopupAfterDelay();
};
