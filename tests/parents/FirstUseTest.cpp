#include "ParentServerFixture.h"
#include "engine/ui/InputField.h"
#include "parents/ContentMenuSendFeedback.h"
#include "parents/RateUsPopup.h"
#include "parents/SiteLinks.h"
#include "platform/headless/RecordingUrlOpener.h"
#include "ui/UIFade.h"

namespace {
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
    Tap(Named("btnLogout"));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(AccountManager::Instance().IsConnected());
    EXPECT_EQ(Login().txtEmail->Text(), "");
    EXPECT_EQ(Login().txtPassword->Text(), "");
    // Continue on the emptied form logs nobody back in.
    Tap(Named("btn_account"));
    Wait(0.6);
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
    ASSERT_EQ(platform.UrlOpener().lstOpened.size(), 1u);
    // No store app on this platform: the site takes the rating.
    EXPECT_FALSE(Opened(platform.UrlOpener().lstOpened, "market://"));
    EXPECT_EQ(platform.UrlOpener().lstOpened[0], SiteLinks::Site());
    // Leaving the dashboard takes the popup away.
    Dashboard().SetCurrentMenu(nullptr);
    Frames(2);
    EXPECT_FALSE(popup.IsVisible());
}

TEST(SiteLinks, OnlyAndroidGetsTheStoreAppLink) {
    EXPECT_EQ(SiteLinks::RateUs(false, "android").rfind("market://details?id=", 0), 0u);
    for (const char* platform : {"linux", "web", "headless", ""}) {
        EXPECT_EQ(SiteLinks::RateUs(false, platform), SiteLinks::Site()) << platform;
    }
    EXPECT_NE(SiteLinks::RateUs(true, "linux").find("/gp/mas/dl/android?p="), std::string::npos);
}
