/*
 * Checks what a parent meets on a first use: sending feedback, logging out, rating the app and web
 * pages that do not load. Most tests run the real pages against a local test server and wait with
 * Settle until requests are answered before they check anything. Outcomes are read in three
 * places: the labels and panels on screen, the request counts of the server and the addresses
 * handed to the recording opener. The failure tests stop the server or point the site elsewhere,
 * then check that the parent is told.
 */
#include "ParentServerFixture.h"
#include "services/TranslatedText.h"
#include "engine/ui/InputField.h"
#include "parents/ContentMenuSendFeedback.h"
#include "parents/RateUsPopup.h"
#include "parents/SiteLinks.h"
#include "platform/headless/RecordingUrlOpener.h"
#include "ui/UIFade.h"

namespace {
// True when one of the addresses begins with pStart. The backward search from position 0 can match
// at the start alone, and an empty list gives false.
bool Opened(const std::vector<std::string>& pUrls, const std::string& pStart) {
    for (const auto& url : pUrls) {
        if (url.rfind(pStart, 0) == 0) return true;
    }
    return false;
}
}  // namespace

TEST_F(ParentServerTest, TheFirstFeedbackOfASessionEndsOnTheThankYou) {
    Start();
    OpenDashboard();
    Tap(Named("btn_feedback"));
    Wait(0.6);
    auto& feedback = *scene->Find("menuSendFeedback", true)->GetComponent<ContentMenuSendFeedback>();
    feedback.txtEmail->SetText("parent@example.org");
    feedback.txtFeedback->SetText("The cat tutorial is lovely.");
    Tap(Named("btnSend"));
    ASSERT_TRUE(Settle());
    // Settle covers the request; this wait lets the thank-you panel finish fading in, so that its
    // alpha has reached 1.
    Wait(2.5);
    EXPECT_EQ(server.Count("/api/support"), 1);
    EXPECT_TRUE(feedback.panSent->GetObject().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(feedback.panSent->GetAlpha(), 1.0f);
    EXPECT_FALSE(feedback.panSend->GetObject().ActiveSelf());
    EXPECT_EQ(CountEvent("Dashboard_FeedbackSent"), 1);
}

TEST_F(ParentServerTest, LoggingOutEmptiesTheLoginForm) {
    server.AddAccount("parent@example.org", "secret1", {"Léa"});
    Start();
    OpenAccountPage();
    Type("parent@example.org", "secret1");
    Login().Submit();
    ASSERT_TRUE(FramesUntil([] { return AccountManager::Instance().IsConnected(); }));
    ASSERT_TRUE(Settle());
    Wait(2.5);
    Dashboard().Back();
    Wait(0.6);
    // The kid page that faded in after the login sent its sync; its answer is saved off the main thread.
    ASSERT_TRUE(Settle());
    Tap(Named("btnLogout"));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(AccountManager::Instance().IsConnected());
    EXPECT_EQ(Login().txtEmail->Text(), "");
    EXPECT_EQ(Login().txtPassword->Text(), "");
    // Continue on the emptied form logs nobody back in.
    Tap(Named("btn_account"));
    Wait(0.6);
    // The login above has already used this route, so the count is taken here and must be the same
    // after the empty form is submitted.
    const int enters = server.Count("/api/enter");
    Login().Submit();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.Count("/api/enter"), enters);
    EXPECT_FALSE(AccountManager::Instance().IsConnected());
}

// F12 (the rate-us key) outside the parent area shows nothing and opens no store.
TEST_F(ParentAreaTest, TheRateUsPopupAndItsStoreLinkOnlyComeInsideTheDashboard) {
    Start();
    auto& popup = *scene->Find("rateUsPopup", true)->GetComponent<RateUsPopup>();
    Input::FeedKey(KeyCode::F12, true);
    Frames(1);
    Input::FeedKey(KeyCode::F12, false);
    Frames(2);
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_FALSE(AccountManager::Instance().HasSeenRateUsPopup());
    ContentMenuMain& main = *scene->Find("menuMain", true)->GetComponent<ContentMenuMain>();
    // Called directly, as a tap would need the main page on screen. The refusal therefore has to
    // sit in the method itself, with no address opened and no event counted.
    main.GoRateUs();
    EXPECT_TRUE(platform.UrlOpener().lstOpened.empty());
    EXPECT_EQ(CountEvent("Dashboard_ClickedRateUs"), 0);

    OpenDashboard();
    Input::FeedKey(KeyCode::F12, true);
    Frames(1);
    Input::FeedKey(KeyCode::F12, false);
    Wait(1);
    EXPECT_TRUE(popup.IsVisible());
    Tap(Named("btnRateUsYes"));
    // Exactly one address has to be there before the first is read below.
    ASSERT_EQ(platform.UrlOpener().lstOpened.size(), 1u);
    // No store app on this platform: the site takes the rating.
    EXPECT_FALSE(Opened(platform.UrlOpener().lstOpened, "market://"));
    EXPECT_EQ(platform.UrlOpener().lstOpened[0], SiteLinks::Site());
    // Leaving the dashboard takes the popup away.
    Dashboard().SetCurrentMenu(nullptr);
    Frames(2);
    EXPECT_FALSE(popup.IsVisible());
}

// The platform name decides when the flag is false: android gets the store link, the four others,
// an empty name included, get the site. With the flag true even linux gets a store link of another
// form, so the flag comes before the platform.
TEST(SiteLinks, OnlyAndroidGetsTheStoreAppLink) {
    EXPECT_EQ(SiteLinks::RateUs(false, "android").rfind("market://details?id=", 0), 0u);
    for (const char* platform : {"linux", "web", "headless", ""}) {
        EXPECT_EQ(SiteLinks::RateUs(false, platform), SiteLinks::Site()) << platform;
    }
    EXPECT_NE(SiteLinks::RateUs(true, "linux").find("/gp/mas/dl/android?p="), std::string::npos);
}

TEST_F(ParentServerTest, AFeedbackThatDidNotGoSaysWhyAndKeepsTheMessage) {
    Start();
    OpenDashboard();
    Tap(Named("btn_feedback"));
    Wait(0.6);
    auto& feedback = *scene->Find("menuSendFeedback", true)->GetComponent<ContentMenuSendFeedback>();
    // The page is already open when the server stops, so it is the sending that fails and not the
    // opening.
    server.Stop();
    feedback.txtEmail->SetText("parent@example.org");
    feedback.txtFeedback->SetText("The cat tutorial is lovely.");
    Tap(Named("btnSend"));
    ASSERT_TRUE(Settle());
    Wait(1.5);
    EXPECT_TRUE(feedback.lblSendError->GetObject().ActiveInHierarchy());
    EXPECT_EQ(feedback.lblSendError->LblText()->text, TranslationManager::Instance().Translate("errorUnreachable"));
    // The text must still be in the field, so that the parent can try again without typing it
    // anew.
    EXPECT_EQ(feedback.txtFeedback->Text(), "The cat tutorial is lovely.");
    EXPECT_FALSE(feedback.panSent->GetObject().ActiveInHierarchy());
    EXPECT_EQ(CountEvent("Dashboard_FeedbackSent"), 0);
}

// With the site down the web pages stop turning and say so.
TEST_F(ParentServerTest, WebPagesThatCannotLoadSayItInsteadOfTurningForEver) {
    // The site is set to a local port that this test does not serve, so both pages fail to load.
    setenv("TESSARY_SITE_URL", "http://127.0.0.1:9", 1);
    AppSettings::ReloadDeploymentSettings();
    Start();
    OpenDashboard();
    for (const char* page : {"btn_privacyPolicy", "btn_moreApps"}) {
        SCOPED_TRACE(page);
        // Without the second argument the search passes over inactive objects. The button must
        // therefore be on screen, and further down a null result for the loading image means that
        // it is hidden.
        Object* button = scene->Find(page);
        ASSERT_NE(button, nullptr);
        Tap(*button);
        Wait(3);
        const Object* loading = scene->Find("imgLoading");
        EXPECT_EQ(loading, nullptr) << "still turning";
        EXPECT_NE(scene->Find("lblLoadError"), nullptr);
        Dashboard().Back();
        Wait(1);
    }
    unsetenv("TESSARY_SITE_URL");
    AppSettings::ReloadDeploymentSettings();
}
