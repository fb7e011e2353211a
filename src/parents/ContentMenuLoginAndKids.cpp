/*
 * Runs the account page: it checks the form, sends the log-in, and swaps the login panel for the
 * kid panel. A successful log-in starts a chain in which each answer comes back to
 * RequestComplete: enter, then fetch, then attaching the kid who drew without an account. Log-out
 * is a two-step affair when changes are unsent, with logoutWarned remembering the first step.
 * Object pointers are tested before use, so a page without some of its widgets still works.
 */
#include "parents/ContentMenuLoginAndKids.h"

#include "account/AccountManager.h"
#include "account/AppSettings.h"
#include "account/CheckErrorResponse.h"
#include "account/ConstantPath.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "account/KidData.h"
#include "account/KidLibrary.h"
#include "account/KidState.h"
#include "account/RequestManager.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "parents/ErrorMark.h"
#include "parents/MailAddress.h"
#include "services/SoundManager.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"
#include "ui/UIFade.h"

namespace {
// Without a network service the answer is true, so the request goes out and its own result tells
// of a failure.
bool NetworkReachable() {
    PlatformServices& services = PlatformServices::Current();
    return !services.network || services.network->IsReachable();
}

bool FileExists(const std::filesystem::path& pPath) {
    std::error_code error;
    // This overload reports trouble through the error code instead of throwing; a path that cannot
    // be examined counts as absent.
    return std::filesystem::exists(pPath, error);
}

void Punch(Object& pObject, float pTime) {
    TweenOptions options;
    options.time = pTime;
    pObject.GetScene()->Tweens().PunchScale(pObject, {0.5f, 0.5f, 0}, options);
}

std::string TextOf(const InputField* pField) { return pField ? pField->Text() : std::string(); }
}  // namespace

void ContentMenuLoginAndKids::SetVisibility(bool pIsShown) {
    AbstractPageContentMenu::SetVisibility(pIsShown);
    AccountManager& account = AccountManager::Instance();
    // A session the server no longer knows: the form again, for the same
    // account, whose pending changes merge in after the login.
    const bool refused = account.SessionRefused();
    const bool connected = account.IsConnected() && !refused;
    // The two panels get opposite values, so a refused session shows the form even though the
    // account still counts as connected.
    if (panKidManagement) panKidManagement->Activate(connected);
    if (panLogin) panLogin->Activate(!connected);
    if (btnValidate) btnValidate->SetActive(true);
    if (pIsShown && refused) {
        SetInCreationMode(false);
        // The stored address is filled in only when the field is empty, so what the parent has
        // typed is kept.
        if (txtEmail && txtEmail->Text().empty()) txtEmail->SetText(account.GetEmailAccount().value_or(""));
    }
}

// Nothing is skipped when the mode is already set: each call logs the event, resets the
// password-reset widgets and tells the listener. The forgotten-password button belongs to the
// existing-account mode only.
void ContentMenuLoginAndKids::SetInCreationMode(bool pValue) {
    inCreationMode = pValue;
    GoogleAnalyticsSingleton::Instance().LogEvent(pValue ? "Dashboard_LogIn_NewAccount" : "Dashboard_LogIn_ExistingAccount");
    if (lblAccount) {
        lblAccount->textId = pValue ? "newaccount" : "existingaccount";
        lblAccount->Translate();
    }
    if (btnForgotPassword) btnForgotPassword->SetActive(!pValue);
    if (lblForgotPasswordSent) lblForgotPasswordSent->SetActive(false);
    if (OnModeChanged) OnModeChanged(pValue);
}

bool ContentMenuLoginAndKids::InLoading() const { return panLoading && panLoading->ActiveSelf(); }

// Ending the loading does not bring the validate button back. ShowError does that after a failure,
// and SetVisibility does it the next time the page is shown or hidden.
void ContentMenuLoginAndKids::SetInLoading(bool pValue) {
    if (pValue) {
        if (lblError) lblError->ClearText();
        if (btnValidate) btnValidate->SetActive(false);
        if (lblForgotPasswordSent) lblForgotPasswordSent->SetActive(false);
    }
    if (panLoading) panLoading->SetActive(pValue);
}

// Kinds that mean the server was not reached share one text, and a kind without a case of its own
// falls back to the general server error.
std::string ContentMenuLoginAndKids::ErrorTextOf(RequestError pKind) {
    switch (pKind) {
        case RequestError::Unauthorized:
            return "errorPassword";
        case RequestError::NotFound:
            return "errorNoAccount";
        case RequestError::AppRefused:
            return "errorAppRefused";
        case RequestError::Certificate:
            return "errorCertificate";
        case RequestError::Unreachable:
        case RequestError::TimeOut:
        case RequestError::NotConnected:
            return "errorUnreachable";
        default:
            return "errorServer";
    }
}

void ContentMenuLoginAndKids::ShowError(const std::string& pErrorTextCode) {
    // Comes before the label test, so the parent can try again even on a page without an error
    // label.
    if (btnValidate) btnValidate->SetActive(true);
    if (!lblError) return;
    lblError->textId = pErrorTextCode;
    lblError->Translate();
    Punch(lblError->GetObject(), 1.0f);
}

bool ContentMenuLoginAndKids::IsMailValid(const std::string& pEmailAddress) { return MailAddress::IsMailValid(pEmailAddress); }

Routine ContentMenuLoginAndKids::Error(Object* pErrorObject) { return ErrorMark::Pop(pErrorObject); }

void ContentMenuLoginAndKids::PlayErrorSound() { SoundManager::Instance().PlaySoundSuccess(false); }

// Checks run in order and stop at the first failure: network, address, password length. Each
// failing branch falls through to the error sound at the end, while a sent request returns before
// it. A second tap during loading does nothing.
void ContentMenuLoginAndKids::Submit() {
    if (InLoading()) return;
    const std::string email = TextOf(txtEmail);
    const std::string password = TextOf(txtPassword);
    if (!NetworkReachable()) {
        ShowError("internetError");
    } else if (!IsMailValid(email)) {
        // A bad address only pops the mark at its field; unlike a short password, it sets no error
        // text.
        StartRoutine(Error(imgEmailError), "ErrorEmail");
    } else if (InputField::CharacterCount(password) < minPasswordLength) {
        StartRoutine(Error(imgPasswordError), "ErrorPassword");
        ShowError("shortPassword");
    } else {
        SetInLoading(true);
        // "I have an account": a typo in the e-mail must not make a new, empty account.
        const std::optional<bool> create = inCreationMode ? std::nullopt : std::optional<bool>(false);
        RequestManager::Instance().RequestEnter(
            email, password, [this](const ResponseRequest& pResponse) { RequestComplete(pResponse); }, create);
        GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_LogIn_Attempt");
        return;
    }
    PlayErrorSound();
}

void ContentMenuLoginAndKids::ForgotPasswordClicked() {
    const std::string email = TextOf(txtEmail);
    if (!NetworkReachable()) {
        ShowError("internetError");
        return;
    }
    if (!IsMailValid(email)) {
        StartRoutine(Error(imgEmailError), "ErrorEmail");
        PlayErrorSound();
        return;
    }
    // "Check your e-mail" only once the server took the request; a failure says what went wrong.
    if (btnForgotPassword) btnForgotPassword->SetActive(false);
    // The button was hidden just above, so it cannot be tapped again while the answer is on its
    // way.
    RequestManager::Instance().RequestForgotPassword(email, [this](const ResponseRequest& pResponse) { ForgotPasswordAnswered(pResponse); });
}

void ContentMenuLoginAndKids::ForgotPasswordAnswered(const ResponseRequest& pResponse) {
    if (!pResponse.SuccessRequest()) {
        // Only a failure brings the button back here. After a success it stays hidden until the
        // mode is set to the existing account or the form is cleared.
        if (btnForgotPassword) btnForgotPassword->SetActive(true);
        ShowError(ErrorTextOf(pResponse.ErrorKind()));
        PlayErrorSound();
        return;
    }
    if (lblForgotPasswordSent) {
        lblForgotPasswordSent->SetActive(true);
        Punch(*lblForgotPasswordSent, 1.5f);
    }
}

// Receives the answers of the whole log-in chain and picks the next step by task type. A failure
// at any step ends the chain with an error text, including a failed fetch after the log-in itself
// succeeded.
void ContentMenuLoginAndKids::RequestComplete(const ResponseRequest& pResponse) {
    SetInLoading(false);
    if (!pResponse.SuccessRequest()) {
        try {
            // The exception serves only the log: the error text below is shown whether or not it
            // was thrown.
            CheckErrorResponse::CheckUnauthorizedException(pResponse);
        } catch (const UnauthorizedAccessException& exception) {
            Log::Info("ScriptConnectWithEmail => Enter : " + exception.Message());
        }
        ShowError(ErrorTextOf(pResponse.ErrorKind()));
        return;
    }
    switch (pResponse.TypeTask()) {
    case TypeTask::TASK_ENTER:
        // Set before the fetch is built: its answer replaces the local kids.
        AccountManager::Instance().forceUserUpdate = true;
        RequestManager::Instance().RequestFetch([this](const ResponseRequest& pNext) { RequestComplete(pNext); });
        Log::Info("Connection succeeded!");
        GoogleAnalyticsSingleton::Instance().LogEvent("Dashboard_LogIn_Success");
        GoogleAnalyticsSingleton::Instance().LogEvent(inCreationMode ? "Dashboard_ConnectedTo_NewAccount" : "Dashboard_ConnectedTo_ExistingAccount");
        StartRoutine(Connect(), "Connect");
        break;
    case TypeTask::TASK_FETCH:
    case TypeTask::TASK_CHAIN:
        // A chain started by AttachNonLoggedInKid also answers here, so the attaching is tried
        // again after each chain until it finds nothing more to send.
        if (AppSettings::attachNonLoggedInKid && AccountManager::Instance().IsConnected()) AttachNonLoggedInKid();
        break;
    default:
        break;
    }
}

// Looks first for a kid's data saved without an account, and only when there is none for requests
// saved that way. One call therefore starts at most one chain; the other file waits for a later
// call.
void ContentMenuLoginAndKids::AttachNonLoggedInKid() {
    AccountManager& account = AccountManager::Instance();
    auto next = [this](const ResponseRequest& pNext) { RequestComplete(pNext); };
    if (FileExists(ConstantPath::PATH_USER_DATA_NOT_LOGGED_IN())) {
        // Read before attaching, so that the kid attached on the next line cannot be counted among
        // those already there.
        const bool hadKids = !account.ListKids(true).empty();
        const auto kid = account.AttachNonLoggedInKid("");
        if (!kid) return;
        Log::Info("Try to attach kid " + kid->FirstName() + " id " + kid->id.value_or(""));
        if (hadKids) {
            const bool drew = kid->state && (!kid->state->LibertyList.empty() || !kid->state->TutoList.empty());
            // In an account that already had kids, a kid with no free drawing and no tutorial is
            // neither made current nor sent from here. One entry in either list is enough to go
            // on.
            if (!drew) return;
            account.forceUserUpdate = true;
            account.SetCurrentKid(kid);
        } else {
            // In an account without kids the attached one is sent even if nothing was drawn, and
            // the current kid is not set here.
            account.forceUserUpdate = true;
        }
        RequestManager::Instance().RequestChain(next, RequestChainType::ChainAndFetch);
        return;
    }
    if (FileExists(ConstantPath::PATH_REQUESTS_NOT_LOGGED_IN())) {
        Log::Info("Send not logged in requests");
        RequestManager::Instance().RequestChain(next, RequestChainType::ChainAndNonLogged);
    }
}

Routine ContentMenuLoginAndKids::Connect() {
    if (panLogin) panLogin->FadeOut(0.5f);
    // Runs beside the fetch without waiting for it: the kid panel starts to appear 1.5 seconds
    // after the login panel starts to fade, whatever has been answered by then.
    co_await WaitForSeconds{1.5f};
    if (panKidManagement) panKidManagement->FadeIn(0.5f, 1.0f);
}

bool ContentMenuLoginAndKids::Logout() {
    // The warning is given once. The flag stays set until a log-out, so the next call goes through
    // even if changes are still unsent.
    if (!logoutWarned && AccountManager::Instance().HasUnsentChanges()) {
        logoutWarned = true;
        // Sending starts with the warning, which gives the changes a chance to reach the server
        // before a second tap.
        KidLibrary::Instance().QueueSync();
        ShowLogoutNotice();
        return false;
    }
    logoutWarned = false;
    // The log-out chain, then the local log-out.
    RequestManager::Instance().RequestLogOut(nullptr);
    ClearForm();
    ShowLogoutNotice();
    // Shown now, the page turns to the form at once.
    if (GetObject().ActiveSelf()) {
        if (panKidManagement) panKidManagement->Activate(false);
        if (panLogin) panLogin->Activate(true);
    }
    return true;
}

// The text follows logoutWarned, so this must be called after the flag has changed; a cleared flag
// empties and hides the line.
void ContentMenuLoginAndKids::ShowLogoutNotice() {
    if (!lblLogoutNotice) return;
    lblLogoutNotice->text = logoutWarned ? TranslationManager::Instance().Translate("logoutUnsent") : std::string();
    lblLogoutNotice->GetObject().SetActive(logoutWarned);
}

void ContentMenuLoginAndKids::ClearForm() {
    for (InputField* field : {txtEmail, txtPassword}) {
        if (field) field->SetText("");
    }
    // A password reset leaves this button hidden, so the emptied form has to show it again.
    if (btnForgotPassword) btnForgotPassword->SetActive(true);
    if (lblForgotPasswordSent) lblForgotPasswordSent->SetActive(false);
}

void ContentMenuLoginAndKids::Update() {
    if (panLoading && panLoading->ActiveInHierarchy()) panLoading->localRotation += Time::deltaTime * loadingTurnSpeed;
}
