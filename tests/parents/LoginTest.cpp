/*
 * Tests the account page from the form to the server and back: logging in, creating an account,
 * asking for a forgotten password and the ways these can fail. A test fills the form, submits it,
 * then runs frames until the account is connected or the form stops loading. Settle then waits for
 * the requests that follow, as the kid panel selects a kid and that sends a chain of its own. The
 * checks compare the form's marks, error line and sounds with what the test server received.
 * Drawings made before any account are followed into the one logged in to.
 */
#include <filesystem>

#include "ParentServerFixture.h"
#include "account/ConstantPath.h"
#include "app/ParentLook.h"
#include "engine/ui/Image.h"
#include "parents/KidManagement.h"
#include "parents/KidNameItem.h"
#include "services/TranslatedText.h"
#include "ui/UIFade.h"

namespace {
// Counts the plays whose clip name contains pClip, over everything recorded so far. Callers
// compare two counts taken before and after an action.
int Plays(const RecordingAudio& pAudio, const std::string& pClip) {
    int count = 0;
    for (const auto& play : pAudio.lstPlays) count += play.clip.find(pClip) != std::string::npos ? 1 : 0;
    return count;
}
}  // namespace

TEST_F(ParentServerTest, LoggingInShowsTheAccountsKidsAndReportsTheSuccess) {
    server.AddAccount("parent@example.org", "secret1", {"Léa", "Tom"});
    Start();
    OpenAccountPage();
    EXPECT_TRUE(Login().panLogin->GetObject().ActiveSelf());
    EXPECT_FALSE(Login().panKidManagement->GetObject().ActiveSelf());
    Type("parent@example.org", "secret1");
    Login().Submit();
    // These are read before a frame has passed: submitting puts the form in loading and hides its
    // button at once, which keeps a second tap from sending the form again.
    EXPECT_TRUE(Login().InLoading());
    EXPECT_FALSE(Login().btnValidate->ActiveSelf());
    ASSERT_TRUE(FramesUntil([] { return AccountManager::Instance().IsConnected(); }));
    ASSERT_TRUE(Settle());
    // The kid panel comes in and selects the current kid, whose chain brings the account's kids.
    Wait(2.5);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Login().InLoading());
    EXPECT_EQ(*AccountManager::Instance().GetEmailAccount(), "parent@example.org");
    EXPECT_TRUE(Login().panKidManagement->GetObject().ActiveSelf());
    EXPECT_FALSE(Login().panLogin->GetObject().ActiveSelf());
    std::vector<std::string> names;
    for (const auto& kid : AccountManager::Instance().ListKids(false)) names.push_back(kid->FirstName());
    EXPECT_NE(std::find(names.begin(), names.end(), "Léa"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Tom"), names.end());
    EXPECT_EQ(CountEvent("Dashboard_LogIn_Attempt"), 1);
    EXPECT_EQ(CountEvent("Dashboard_LogIn_Success"), 1);
    EXPECT_EQ(CountEvent("Dashboard_ConnectedTo_ExistingAccount"), 1);
    EXPECT_EQ(server.Count("/api/enter"), 1);
    // The kids may come by either route, so the two counts are added and one request is enough.
    EXPECT_GE(server.Count("/api/fetch") + server.Count("/api/chain"), 1);
}

// The first three cases are refused on the device: they play the error sound and send nothing. The
// others go out to the server and fail without that sound. A mark pops for a bad e-mail or a short
// password alone.
TEST_F(ParentServerTest, EachFailureOfTheFormShowsItsMarkLineAndSound) {
    enum class Fault { None, NoNetwork, ServerError, AppRefused, ServerDown };
    struct Case {
        const char* name;
        std::string email;
        std::string password;
        Fault fault;
        std::string errorKey;  // empty: the line stays empty
        const char* mark;      // the field mark that pops, or none
        bool errorSound;
        bool sent;
    };
    // The server is not started again once stopped, so the case that stops it has to be the last.
    const std::vector<Case> cases{
        {"no network", "parent@example.org", "secret1", Fault::NoNetwork, "internetError", nullptr, true, false},
        {"invalid e-mail", "parent@@example", "secret1", Fault::None, "", "imgEmailError", true, false},
        {"password of 5", "parent@example.org", "12345", Fault::None, "shortPassword", "imgPasswordError", true, false},
        {"wrong password", "parent@example.org", "wrong-one", Fault::None, "errorPassword", nullptr, false, true},
        {"typo in the e-mail", "parent@exmaple.org", "secret1", Fault::None, "errorNoAccount", nullptr, false, true},
        {"server error", "parent@example.org", "secret1", Fault::ServerError, "errorServer", nullptr, false, true},
        {"app not accepted", "parent@example.org", "secret1", Fault::AppRefused, "errorAppRefused", nullptr, false, true},
        {"server down", "parent@example.org", "secret1", Fault::ServerDown, "errorUnreachable", nullptr, false, false},
    };
    server.AddAccount("parent@example.org", "secret1", {"Léa"});
    Start();
    OpenAccountPage();
    for (const Case& c : cases) {
        // Set in each round, so the network is back right after the case that goes without it.
        platform.Network().reachable = c.fault != Fault::NoNetwork;
        if (c.fault == Fault::ServerError) server.FailWith(500);
        if (c.fault == Fault::AppRefused) server.FailWith(403);
        if (c.fault == Fault::ServerDown) server.Stop();
        // Both counts only grow during the test, so they are taken again in each round and
        // compared with the values after it.
        const int enters = server.Count("/api/enter");
        const int errors = Plays(platform.Audio(), "Error");
        Type(c.email, c.password);
        Tap(Named("btnValidate"));
        ASSERT_TRUE(FramesUntil([this] { return !Login().InLoading(); })) << c.name;
        Frames(2);
        EXPECT_FALSE(AccountManager::Instance().IsConnected()) << c.name;
        EXPECT_EQ(Login().lblError->textId, c.errorKey) << c.name;
        // The key alone would not show that the label was filled, so its text is compared with the
        // translation too. The e-mail case has an empty key and is marked by its icon instead.
        if (!c.errorKey.empty()) EXPECT_EQ(Login().lblError->LblText()->text, TranslationManager::Instance().Translate(c.errorKey)) << c.name;
        EXPECT_TRUE(Login().btnValidate->ActiveSelf()) << c.name;
        for (const char* mark : {"imgEmailError", "imgPasswordError"}) {
            // A case without a mark gives false for both icons. The names are turned into strings
            // so that the letters are compared and not the pointers.
            const bool popped = c.mark && std::string(mark) == c.mark;
            EXPECT_EQ(scene->Find(mark, true)->ActiveSelf(), popped) << c.name << " " << mark;
        }
        EXPECT_EQ(Plays(platform.Audio(), "Error") > errors, c.errorSound) << c.name;
        EXPECT_EQ(server.Count("/api/enter") > enters, c.sent) << c.name;
        // The marks shrink away within three seconds.
        Wait(3.5);
        EXPECT_FALSE(scene->Find("imgEmailError", true)->ActiveSelf()) << c.name;
        EXPECT_FALSE(scene->Find("imgPasswordError", true)->ActiveSelf()) << c.name;
        // The error line is emptied by hand. The invalid e-mail case expects an empty key right
        // after one that sets "internetError", so a line left over would be taken for its own.
        Login().lblError->textId.clear();
        Login().lblError->ClearText();
        server.FailWith(0);
    }
}

// Six characters is the shortest password that passes, as five are refused on the device in the
// failure cases. The new account goes out by the same route as a login, so one request there is
// expected.
TEST_F(ParentServerTest, APasswordOfSixCharactersIsSentAndMakesTheAccount) {
    Start();
    OpenAccountPage();
    // The chosen tab is told by its blue fill, so the two tabs must always give opposite answers.
    const auto filled = [this](const char* pTab) { return Named(pTab).GetComponent<Image>()->color == ParentLook::kBlue; };
    EXPECT_TRUE(filled("btnTabExisting"));
    EXPECT_FALSE(filled("btnTabNew"));
    Tap(Named("btnTabNew"));
    Frames(2);
    EXPECT_TRUE(Login().InCreationMode());
    EXPECT_TRUE(filled("btnTabNew"));
    EXPECT_FALSE(filled("btnTabExisting"));
    EXPECT_EQ(Login().lblAccount->textId, "newaccount");
    EXPECT_FALSE(Login().btnForgotPassword->ActiveSelf());
    Type("new.parent@example.org", "abcdef");
    Tap(Named("btnValidate"));
    ASSERT_TRUE(FramesUntil([] { return AccountManager::Instance().IsConnected(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.Count("/api/enter"), 1);
    EXPECT_EQ(CountEvent("Dashboard_ConnectedTo_NewAccount"), 1);
}

TEST_F(ParentServerTest, TheKidWhoDrewBeforeAnyAccountMovesIntoItAndBecomesCurrent) {
    // The drawings have to be there before Start, so that the app finds them as work done without
    // an account.
    GivenDrawings({Record48(0, 10), Record48(2, 20)});
    server.AddAccount("parent@example.org", "secret1", {"Léa"});
    Start();
    ASSERT_EQ(FreeRow().size(), 2u);
    OpenAccountPage();
    Type("parent@example.org", "secret1");
    Tap(Named("btnValidate"));
    ASSERT_TRUE(FramesUntil([] { return AccountManager::Instance().IsConnected(); }));
    ASSERT_TRUE(Settle());
    // Logging in leads to further requests a little later, so time passes and they are settled as
    // well before the result is read.
    Wait(0.5);
    ASSERT_TRUE(Settle());
    // Once the kid has moved, the file for use without an account must be gone, or the same
    // drawings would be kept in two places.
    EXPECT_FALSE(std::filesystem::exists(ConstantPath::PATH_USER_DATA_NOT_LOGGED_IN()));
    const auto current = AccountManager::Instance().CurrentKid();
    // The kid and its state are both checked here because the next line follows both pointers.
    ASSERT_TRUE(current && current->state);
    EXPECT_EQ(current->state->LibertyList.size(), 2u);
    // The server got the kid with its drawings, and its answer gave it an id.
    const auto steps = server.ChainSteps();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "POST /kids"), steps.end());
    bool sentWithDrawings = false;
    // "Kid" is the name the child had before any account. Léa was on the server already, so this
    // name together with a state proves that the moved kid was sent with its drawings.
    for (const auto& kid : server.Kids("parent@example.org")) sentWithDrawings = sentWithDrawings || (kid["firstName"] == "Kid" && kid.contains("state"));
    EXPECT_TRUE(sentWithDrawings);
    EXPECT_TRUE(KidData::hasValidID(current));
    EXPECT_TRUE(log.Contains("Try to attach kid "));
}

TEST_F(ParentServerTest, ForgotPasswordAsksTheServerAndSaysSo) {
    server.AddAccount("parent@example.org", "secret1", {});
    Start();
    OpenAccountPage();
    Login().txtEmail->SetText("parent@example.org");
    Tap(Named("btnForgotPassword"));
    // The button goes away with the tap, before any answer, so the request cannot be sent twice in
    // a row.
    EXPECT_FALSE(Login().btnForgotPassword->ActiveSelf());
    ASSERT_TRUE(Settle());
    // Said once the server took it.
    EXPECT_TRUE(Login().lblForgotPasswordSent->ActiveSelf());
    // One request must have arrived before the last one is read, as there would be nothing to take
    // from an empty list.
    ASSERT_EQ(server.Count("/api/forgot_password"), 1);
    EXPECT_EQ(server.Requests().back().body["user"]["email"], "parent@example.org");
}

// With the server down a parent is not told to check their e-mail.
TEST_F(ParentServerTest, AForgotPasswordTheServerNeverGotSaysWhatWentWrong) {
    const struct {
        const char* name;
        int status;  // 0: the server is gone
        const char* errorKey;
    } cases[] = {{"server down", 0, "errorUnreachable"}, {"server error", 500, "errorServer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        OpenAccountPage();
        if (c.status == 0) server.Stop();
        else server.FailWith(c.status);
        Login().txtEmail->SetText("parent@example.org");
        Tap(Named("btnForgotPassword"));
        ASSERT_TRUE(Settle());
        // Without the server's agreement the confirmation stays hidden, the button is there again
        // for another try, and the error line gives the reason.
        EXPECT_FALSE(Login().lblForgotPasswordSent->ActiveSelf());
        EXPECT_TRUE(Login().btnForgotPassword->ActiveSelf());
        EXPECT_EQ(Login().lblError->LblText()->text, TranslationManager::Instance().Translate(c.errorKey));
        if (c.status == 0) break;
        server.FailWith(0);
        Dashboard().SetCurrentMenu(nullptr);
        Wait(1);
        scene.reset();
    }
}
