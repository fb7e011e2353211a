#pragma once

#include <functional>
#include <string>

#include "account/RequestError.h"
#include "account/ResponseRequest.h"
#include "parents/AbstractPageContentMenu.h"

class InputField;
class Label;
class Object;
class TranslatedText;
class UIFade;

// The account page: the e-mail and password form while no account is logged
// in, the kid-management panel once one is. After a login it fetches the
// account and attaches the kid who drew before any account existed.
class ContentMenuLoginAndKids : public AbstractPageContentMenu {
public:
    static constexpr int minPasswordLength = 6;
    static constexpr float loadingTurnSpeed = 180.0f;

    TranslatedText* lblAccount = nullptr;
    InputField* txtEmail = nullptr;
    InputField* txtPassword = nullptr;
    Object* imgEmailError = nullptr;
    Object* imgPasswordError = nullptr;
    Object* panLoading = nullptr;
    Object* btnValidate = nullptr;
    TranslatedText* lblError = nullptr;
    UIFade* panLogin = nullptr;
    UIFade* panKidManagement = nullptr;
    Object* btnForgotPassword = nullptr;
    Object* lblForgotPasswordSent = nullptr;
    // The kid panel's line telling the parent of changes not yet on the server.
    Label* lblLogoutNotice = nullptr;
    bool inCreationMode = false;
    // Told of every mode set, so the page can mark the chosen tab.
    std::function<void(bool pInCreationMode)> OnModeChanged;

    void SetVisibility(bool pIsShown) override;
    bool InCreationMode() const { return inCreationMode; }
    void SetInCreationMode(bool pValue);
    bool InLoading() const;
    void SetInLoading(bool pValue);

    void Submit();
    void ForgotPasswordClicked();
    void ForgotPasswordAnswered(const ResponseRequest& pResponse);
    void ShowError(const std::string& pErrorTextCode);
    // The line a failed log-in shows: each failure the parent can act on has its own.
    static std::string ErrorTextOf(RequestError pKind);
    static bool IsMailValid(const std::string& pEmailAddress);
    void RequestComplete(const ResponseRequest& pResponse);
    // The one log-out of the parent area, from this page and from the main one.
    // With changes the server has not yet got, the first tap tells the parent
    // and sends them; a second tap logs out (they stay on this device for the
    // account's next login here). Whether it logged out.
    bool Logout();
    // Whether the parent has been told of unsent changes and not yet logged out.
    bool LogoutWarned() const { return logoutWarned; }
    // Empties the e-mail and the password, so a log-out leaves nothing to log back in with.
    void ClearForm();
    Routine Error(Object* pErrorObject);
    Routine Connect();

    void Update() override;

private:
    void PlayErrorSound();
    void AttachNonLoggedInKid();
    void ShowLogoutNotice();

    bool logoutWarned = false;
};
