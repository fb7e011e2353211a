#pragma once

#include <functional>
#include <string>

#include "account/RequestError.h"
#include "account/ResponseRequest.h"
#include "parents/AbstractSpecificContentMenu.h"

class InputField;
class Object;
class TranslatedText;
class UIFade;

// The account page: the e-mail and password form while no account is logged
// in, the kid-management panel once one is. After a login it fetches the
// account and attaches the kid who drew before any account existed.
class ContentMenuLoginAndKids : public AbstractSpecificContentMenu {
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
    void Logout();
    // Empties the e-mail and the password, so a log-out leaves nothing to log back in with.
    void ClearForm();
    Routine Error(Object* pErrorObject);
    Routine Connect();

    void Update() override;

private:
    void PlayErrorSound();
    void AttachNonLoggedInKid();
};
