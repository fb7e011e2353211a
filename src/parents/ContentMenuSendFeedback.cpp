/*
 * Checks the feedback form, posts it as JSON and shows how the request ended. SendFeedback
 * validates the fields and hands over to SendRequest, whose answer comes back through
 * RequestCompleted: success starts SuccessRoutine, failure leaves the text in place under a
 * translated error line. A wrong field goes to Error instead, with currentErrorObject holding the
 * mark being played and blocking a second one. SetVisibility puts the page back to its unsent
 * state at each showing, so a form left on its thank-you panel can be used again.
 */
#include "parents/ContentMenuSendFeedback.h"

#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/CheckErrorResponse.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "account/KidData.h"
#include "account/RequestManager.h"
#include "account/messages/EncodeJSON.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/InputField.h"
#include "parents/ContentMenuLoginAndKids.h"
#include "parents/ErrorMark.h"
#include "parents/MailAddress.h"
#include "services/SoundManager.h"
#include "services/TranslatedText.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

namespace {
std::string TextOf(const InputField* pField) { return pField ? pField->Text() : std::string(); }
}  // namespace

void ContentMenuSendFeedback::Awake() { HideMarks(); }

void ContentMenuSendFeedback::HideMarks() {
    if (lblSendError) lblSendError->GetObject().SetActive(false);
    if (imgCoordError) imgCoordError->SetActive(false);
    if (imgFeedbackError) imgFeedbackError->SetActive(false);
}

// Typed text survives hiding and showing the page, since no field is cleared here. Hiding stops at
// the base class call; the rest prepares a fresh showing.
void ContentMenuSendFeedback::SetVisibility(bool pIsShown) {
    AbstractPageContentMenu::SetVisibility(pIsShown);
    if (!pIsShown) return;
    if (btnSend) {
        btnSend->GetObject().SetActive(true);
        btnSend->SlideIn(false);
    }
    if (panSend) panSend->Activate(true);
    HideMarks();
    AccountManager& account = AccountManager::Instance();
    // The account's address fills the field only when it is empty, so an address the parent typed
    // is not overwritten. Being connected does not guarantee an address, hence the empty fallback.
    if (txtEmail && txtEmail->Text().empty() && account.IsConnected()) txtEmail->SetText(account.GetEmailAccount().value_or(""));
    if (panSent) panSent->Activate(false);
    GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_FeedbackPageOpened");
}

bool ContentMenuSendFeedback::IsMailValid(const std::string& pEmailAdress) { return MailAddress::IsMailValid(pEmailAdress); }

// The address is tested before the message, so with both wrong the address mark shows first. The
// phone is optional and is not checked.
void ContentMenuSendFeedback::SendFeedback() {
    const std::string email = TextOf(txtEmail);
    const std::string message = TextOf(txtFeedback);
    Object* mark = nullptr;
    if (!IsMailValid(email)) {
        mark = imgCoordError;
    } else if (message.empty()) {
        mark = imgFeedbackError;
    } else {
        SendRequest(email, message);
        return;
    }
    // One mark plays at a time: a press during the animation starts nothing, even if another field
    // is now the wrong one. The pointer must be set before the routine starts, because Error reads
    // it to know what to pop.
    if (mark && !currentErrorObject) {
        currentErrorObject = mark;
        StartRoutine(Error(), "Error");
    }
}

// The kid line is added only when there is a current kid; a missing first name or id becomes an
// empty string. The device service is dereferenced unchecked, so it must be set before this is
// called.
std::string ContentMenuSendFeedback::FeedbackContext() {
    const IDeviceInfo& device = *PlatformServices::Current().device;
    std::string context = "Game: " + AppSettings::appName + "\nDevice: " + device.Name() + " " + device.Model() + " " + device.OperatingSystem();
    if (const auto kid = AccountManager::Instance().CurrentKid()) context += "\nKid: " + kid->firstname.value_or("") + " " + kid->id.value_or("");
    return context;
}

std::string ContentMenuSendFeedback::CreateFeedbackJSON(const std::string& pEmail, const std::string& pMessage) {
    const std::string phone = TextOf(txtPhone);
    // An empty phone is passed as no value rather than as an empty string.
    return EncodeJSON::CreateParam_FeedBackJSON(AccountManager::Instance().TokenAccount(), pEmail,
                                                phone.empty() ? std::nullopt : std::optional<std::string>(phone), pMessage, FeedbackContext());
}

void ContentMenuSendFeedback::SendRequest(const std::string& pEmail, const std::string& pMessage) {
    Log::Info("Sending Feedback Request...");
    if (lblSendError) lblSendError->GetObject().SetActive(false);
    const std::string body = CreateFeedbackJSON(pEmail, pMessage);
    // The logged copy is built without the token.
    const std::string phone = TextOf(txtPhone);
    Log::Info("FeedbackJSON = " + EncodeJSON::CreateParam_FeedBackJSON(std::nullopt, pEmail,
                                                                     phone.empty() ? std::nullopt : std::optional<std::string>(phone), pMessage,
                                                                     FeedbackContext()));
    RequestManager::Instance().RequestFeedback(body, [this](const ResponseRequest& pResponse) { RequestCompleted(pResponse); });
}

void ContentMenuSendFeedback::RequestCompleted(const ResponseRequest& pResponse) {
    Log::Info("Request Completed.");
    if (pResponse.SuccessRequest()) {
        Log::Info("Request Succeeded.");
        GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_FeedbackSent");
        StartRoutine(SuccessRoutine(), "SuccessRoutine");
        return;
    }
    // The check reports a refused login by throwing. Catching it here lets that case go on to the
    // same sound and error line as the other failures.
    try {
        CheckErrorResponse::CheckUnauthorizedException(pResponse);
    } catch (const UnauthorizedAccessException& exception) {
        Log::Info("Feedback: ScriptConnectWithEmail => Enter : " + exception.Message());
    }
    // The message stays in the form, to send again.
    SoundManager::Instance().PlaySoundSuccess(false);
    if (lblSendError) {
        lblSendError->textId = ContentMenuLoginAndKids::ErrorTextOf(pResponse.ErrorKind());
        lblSendError->Translate();
        lblSendError->GetObject().SetActive(true);
    }
}

// The fields are emptied at once, the form starts fading at 0.3 s and the thank-you panel comes in
// at 0.9 s (0.3 + 0.6). The second wait is longer than the 0.4 given to the fade out, which keeps
// the two panels from overlapping.
Routine ContentMenuSendFeedback::SuccessRoutine() {
    for (InputField* field : {txtEmail, txtPhone, txtFeedback}) {
        if (field) field->SetText("");
    }
    if (btnSend) btnSend->SlideOut(false);
    co_await WaitForSeconds{0.3f};
    if (panSend) panSend->FadeOut(0.4f);
    co_await WaitForSeconds{0.6f};
    if (panSent) panSent->FadeIn(0.4f, 1.0f);
}

Routine ContentMenuSendFeedback::Error() {
    SoundManager::Instance().PlaySoundSuccess(false);
    co_await ErrorMark::Pop(currentErrorObject);
    // Released only after the pop has ended; until then SendFeedback starts no other mark.
    currentErrorObject = nullptr;
}
