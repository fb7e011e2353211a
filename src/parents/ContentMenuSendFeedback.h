#pragma once

#include <string>

#include "account/ResponseRequest.h"
#include "parents/AbstractPageContentMenu.h"

class InputField;
class Object;
class TranslatedText;
class UIFade;
class UISlide;

// The feedback form: contact e-mail, optional phone and message, sent as a
// support ticket with a line about the app, the device and the current kid.
class ContentMenuSendFeedback : public AbstractPageContentMenu {
public:
    UIFade* panSend = nullptr;
    UIFade* panSent = nullptr;
    UISlide* btnSend = nullptr;
    InputField* txtEmail = nullptr;
    InputField* txtPhone = nullptr;
    InputField* txtFeedback = nullptr;
    Object* imgCoordError = nullptr;
    Object* imgFeedbackError = nullptr;
    // Why a ticket did not go (the server down, refused ...), its text key set by the failure.
    TranslatedText* lblSendError = nullptr;
    Object* currentErrorObject = nullptr;

    void SetVisibility(bool pIsShown) override;
    void SendFeedback();
    void SendRequest(const std::string& pEmail, const std::string& pMessage);
    std::string CreateFeedbackJSON(const std::string& pEmail, const std::string& pMessage);
    // The context line of a ticket: the app, the device and the current kid.
    static std::string FeedbackContext();
    void RequestCompleted(const ResponseRequest& pResponse);
    static bool IsMailValid(const std::string& pEmailAdress);
    Routine SuccessRoutine();
    Routine Error();

    void Awake() override;

private:
    void HideMarks();
};
