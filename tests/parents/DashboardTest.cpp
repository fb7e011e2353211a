/*
 * Drives the parent area on the headless platform: entering and leaving the dashboard, its web
 * pages, its settings and the notice of a failed save. A test calls Start, taps named objects or
 * calls the pages directly, lets time pass with Wait or Frames, then reads back scene objects,
 * counted events or the saved file. The steps of a test share one scene, one account and one set
 * of event counts, so each builds on what came before and their order matters. Several waits are
 * picked around a delay, with one check before it ends and one after.
 */
#include <fstream>

#include "ApiTestServer.h"
#include "ParentAreaFixture.h"
#include "account/AppSettings.h"
#include "canvas/Gouache.h"
#include "canvas/GouachePalette.h"
#include "engine/ui/Toggle.h"
#include "parents/AbstractWebPageContentMenu.h"
#include "parents/ContentMenuSettings.h"
#include "parents/CountryButton.h"
#include "parents/RateUsPopup.h"
#include "platform/headless/HeadlessWebView.h"

namespace {
// The true makes the search see inactive objects as well, since a closed page stays in the scene.
// The object and its component must both exist, because neither pointer is tested before it is
// followed.
AbstractWebPageContentMenu& WebPage(Scene& pScene, const std::string& pName) {
    return *pScene.Find(pName, true)->GetComponent<AbstractWebPageContentMenu>();
}
}  // namespace

// Three entries in one session tell the popups apart: the first brings the login hint, the second
// the rating popup, the third no rating popup. The entry counter on the user ends at 3 to confirm
// that all three were counted.
TEST_F(ParentAreaTest, TheFirstEntryHintsAtAnAccountAndLaterOnesAskForARatingOnce) {
    Start();
    OpenDashboard();
    EXPECT_TRUE(Dashboard().IsOpen());
    EXPECT_EQ(AccountManager::Instance().user->nbTimesEnteredDashboard, 1);
    EXPECT_EQ(CountEvent("Dashboard_Open"), 1);
    EXPECT_EQ(lstScreens.back(), "Dashboard_dashboard");
    Wait(1.5);
    EXPECT_TRUE(Named("panWhyLoginPopup").ActiveSelf());
    const auto* rateUs = scene->Find("rateUsPopup", true)->GetComponent<RateUsPopup>();
    EXPECT_FALSE(rateUs->IsVisible());

    // Back closes; the second entry shows the rating popup 1.5 seconds after the page.
    Input::FeedKey(KeyCode::Escape, true);
    // The frame between press and release lets the dashboard see the key while it is down.
    Frames(1);
    Input::FeedKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_FALSE(Dashboard().IsOpen());
    EXPECT_EQ(lstScreens.back(), "Accueil");
    Wait(1);
    OpenDashboard();
    EXPECT_FALSE(rateUs->IsVisible());
    Wait(1.3);
    EXPECT_TRUE(rateUs->IsVisible());
    EXPECT_TRUE(AccountManager::Instance().HasSeenRateUsPopup());
    // The popup is looked up again because rateUs points to a const object, and hiding it changes
    // it.
    scene->Find("rateUsPopup", true)->GetComponent<RateUsPopup>()->SetIsVisible(false);
    Dashboard().Back();
    Wait(1);
    OpenDashboard();
    Wait(2);
    EXPECT_FALSE(rateUs->IsVisible());
    EXPECT_EQ(AccountManager::Instance().user->nbTimesEnteredDashboard, 3);
}

// Asking for the apps page from outside goes through the gate and lands on that page directly, so
// the ordinary opening event stays at 0. The first Back then goes to the main page and the second
// closes the dashboard.
TEST_F(ParentAreaTest, MoreAppsOpensWithoutTheMainPageAndBackLeadsToIt) {
    Start();
    Dashboard().RequestToOpenMoreApps();
    Wait(0.6);
    AnswerGate();
    Wait(1.5);
    EXPECT_EQ(Dashboard().currentMenu, Dashboard().moreAppsMenu);
    EXPECT_EQ(CountEvent("Dashboard_Open"), 0);
    EXPECT_EQ(CountEvent("Dashboard_MoreAppsPageOpened"), 1);
    Dashboard().Back();
    EXPECT_EQ(Dashboard().currentMenu, static_cast<AbstractContentMenu*>(Dashboard().mainMenu));
    Wait(1);
    EXPECT_FALSE(scene->Find("menuMoreApps", true)->ActiveSelf());
    Dashboard().Back();
    EXPECT_FALSE(Dashboard().IsOpen());
}

TEST_F(ParentAreaTest, WebPagesWaitThenReallyLoadAndCloseTheirViewWithThePage) {
    ApiTestServer site;
    const std::string page = "<html><body>Privacy</body></html>";
    // The variable alone changes nothing for settings already read, so they are reloaded, and this
    // is done before Start so that the pages are built with the test server as their site.
    setenv("TESSARY_SITE_URL", site.Origin().c_str(), 1);
    AppSettings::ReloadDeploymentSettings();
    Start();
    OpenDashboard();
    HeadlessWebViews& views = platform.WebViews();

    // The guide: the PDF made at build time, from the app's files.
    Tap(Named("btn_guide"));
    EXPECT_TRUE(Named("imgLoading").ActiveSelf());
    // The view must not exist after 1.0 second and must exist after 1.4, which brackets the delay
    // before a page makes its web view. The loading image fills that time.
    Wait(1.0);
    EXPECT_EQ(views.Made(), 0);
    Wait(0.4);
    ASSERT_EQ(views.Alive().size(), 1u);
    Frames(2);
    auto guide = views.Alive().front();
    EXPECT_NE(guide->Url().find("ParentGuide_EN.pdf"), std::string::npos);
    EXPECT_TRUE(guide->IsShown());
    // Searching backwards from position 0 can match at the very start alone, so this is a test
    // that the body begins with the PDF signature.
    EXPECT_EQ(guide->Body().rfind("%PDF", 0), 0u);
    EXPECT_FALSE(guide->Spinner());
    EXPECT_FLOAT_EQ(guide->Background().a, 0.0f);
    // The top inset is 14.5 percent of the screen height, cut down to a whole number: a height of
    // 1000 gives 145.
    EXPECT_EQ(guide->LastInsets().top, static_cast<int>(Screen::height * 0.145f));
    EXPECT_FALSE(scene->Find("imgLoading", true)->ActiveSelf());
    EXPECT_EQ(CountEvent("Dashboard_GuidePageOpened"), 1);

    // Leaving closes the view; leaving before the wait opens none.
    guide.reset();
    Dashboard().Back();
    Frames(1);
    EXPECT_TRUE(views.Alive().empty());
    // The main page's buttons slide back onto the screen before a finger can reach them.
    Wait(0.5);
    Tap(Named("btn_privacyPolicy"));
    // Leaving half a second in falls well before the view would be made. The 1.5 seconds that
    // follow go past that moment, so a count still at 1, the guide's, shows that the pending
    // opening was dropped.
    Wait(0.5);
    Dashboard().Back();
    Wait(1.5);
    EXPECT_EQ(views.Made(), 1);

    // The privacy policy from the site: the server has no such page, so the view stays hidden.
    LogCapture failures;
    Tap(Named("btn_privacyPolicy"));
    Wait(1.5);
    ASSERT_EQ(views.Alive().size(), 1u);
    auto privacy = views.Alive().front();
    EXPECT_EQ(privacy->Url(), site.Origin() + "/embed/en/privacy-policy/");
    EXPECT_FALSE(privacy->IsShown());
    EXPECT_TRUE(failures.Contains("Something wrong in webview loading: HTTP 404"));
    EXPECT_TRUE(scene->Find("imgLoading", true) != nullptr);
    // A "-999" failure counts as loaded.
    privacy->OnLoadComplete(false, "NSURLErrorDomain error -999");
    EXPECT_TRUE(privacy->IsShown());
    // The view may ask to close; the page forgets it.
    EXPECT_TRUE(privacy->OnShouldClose());
    EXPECT_EQ(WebPage(*scene, "menuPrivacyPolicy").webView, nullptr);
    // The environment belongs to the whole process, so the variable is removed and the settings
    // are read again for the tests that run after this one.
    unsetenv("TESSARY_SITE_URL");
    AppSettings::ReloadDeploymentSettings();
}

TEST_F(ParentAreaTest, SettingsSwitchTheLanguageAtOnceAndTheMusicFlag) {
    Start();
    OpenDashboard();
    Tap(Named("btn_settings"));
    Wait(0.6);
    EXPECT_EQ(CountEvent("Dashboard_SettingsPageOpened"), 1);
    auto& settings = *scene->Find("menuSettings", true)->GetComponent<ContentMenuSettings>();
    ASSERT_EQ(settings.tabCountryButtons.size(), 20u);
    Label& title = *Named("lblTitle").GetComponent<Label>();
    // The title is read through one reference in both rounds, so a page that is already open has
    // to change its text in place, without being left and entered again.
    for (const std::string code : {"ja", "th"}) {
        Tap(Named("btnLanguage_" + code));
        EXPECT_EQ(TranslationManager::Instance().GetLanguageCode(), code);
        EXPECT_EQ(AccountManager::Instance().Language(), code);
        EXPECT_EQ(title.text, TranslationManager::Instance().Translate("settings"));
        EXPECT_EQ(CountEvent("Dashboard_ChangedLanguageTo_" + code), 1);
        for (CountryButton* button : settings.tabCountryButtons) EXPECT_EQ(button->IsSelected(), button->countryCode == code);
    }
    // Thai is already the language, so tapping it again must not count a second change.
    Tap(Named("btnLanguage_th"));
    EXPECT_EQ(CountEvent("Dashboard_ChangedLanguageTo_th"), 1);
    // Home's labels follow.
    EXPECT_EQ(Widget().lblKid->text, "Kid");
    // The first Back leaves the settings for the main page, the second closes the dashboard. Home
    // still read "Kid" until then and takes the translated name once it is back.
    Dashboard().Back();
    Dashboard().Back();
    Wait(1);
    EXPECT_EQ(Widget().lblKid->text, TranslationManager::Instance().Translate("kidName"));

    OpenDashboard();
    Tap(Named("btn_settings"));
    Wait(0.6);
    ASSERT_TRUE(settings.chkMusic->isOn);
    Tap(Named("btnMusic"));
    EXPECT_FALSE(AccountManager::Instance().Sound());
    EXPECT_FALSE(settings.chkMusic->isOn);
    EXPECT_EQ(CountEvent("Dashboard_ChangedMusicIsActive_False"), 1);
    Tap(Named("btnMusic"));
    EXPECT_TRUE(AccountManager::Instance().Sound());
    EXPECT_EQ(CountEvent("Dashboard_ChangedMusicIsActive_True"), 1);
}

namespace {
// Binary mode keeps line ends as they are on disk, which a byte for byte comparison needs. A file
// that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST_F(ParentAreaTest, ThePotShapesSwitchPutsShapesOnThePotsAndOffLeavesTheFileAsItWas) {
    Start();
    OpenDashboard();
    Tap(Named("btn_settings"));
    Wait(0.6);
    auto& settings = *scene->Find("menuSettings", true)->GetComponent<ContentMenuSettings>();
    ASSERT_NE(settings.chkPotShapes, nullptr);
    EXPECT_FALSE(settings.chkPotShapes->isOn);
    EXPECT_EQ(Named("lblPotShapesState").GetComponent<Label>()->text, TranslationManager::Instance().Translate("settings_off"));
    EXPECT_EQ(Named("lblPotShapesHelp").GetComponent<Label>()->text, TranslationManager::Instance().Translate("settings_potShapesHelp"));
    const std::filesystem::path file = platform.DataFolder() / "DataFile.xml";
    // The file is written once with the setting untouched, to have something to compare with after
    // the switch has gone on and off.
    AccountManager::Instance().SaveUserData();
    const std::string before = FileBytes(file);

    Tap(Named("btnPotShapes"));
    EXPECT_TRUE(settings.chkPotShapes->isOn);
    EXPECT_EQ(Named("lblPotShapesState").GetComponent<Label>()->text, TranslationManager::Instance().Translate("settings_on"));
    EXPECT_EQ(CountEvent("Dashboard_ChangedPotShapesAreShown_True"), 1);
    ASSERT_TRUE(SavedFile());
    EXPECT_TRUE(SavedFile()->potShapes);
    // The music switch beside it is left alone.
    EXPECT_TRUE(AccountManager::Instance().Sound());
    Tap(Named("btnPotShapes"));
    EXPECT_EQ(CountEvent("Dashboard_ChangedPotShapesAreShown_False"), 1);
    // Saves are written off the main thread, so the file is read once the last one has finished.
    AccountManager::Instance().WaitForSaves();
    // Off again, the file is byte for byte what it was before the setting was used.
    EXPECT_EQ(FileBytes(file), before);

    // On, the next drawing's pots carry their shapes.
    Tap(Named("btnPotShapes"));
    Dashboard().Back();
    Dashboard().Back();
    Wait(1);
    StartNewDrawing();
    Wait(1);
    auto pots = scene->Root().GetComponentsInChildren<Gouache>();
    // Comparing with the palette's size also keeps the loop below from passing on an empty list of
    // pots.
    ASSERT_EQ(static_cast<int>(pots.size()), GouachePalette::Count());
    for (Gouache* pot : pots) EXPECT_TRUE(pot->ShowsShape()) << pot->colorName;
}

TEST_F(ParentAreaTest, AFailedSaveIsToldOnTheDashboardWithItsFileUntilASaveWorks) {
    Start();
    // The start's own save may still be writing its temporary file.
    AccountManager::Instance().WaitForSaves();
    // A directory that takes the temporary file's name makes the next save fail, because a
    // directory cannot be opened as a file to write. Removing it further down lets saving work
    // again.
    std::filesystem::create_directory(platform.DataFolder() / "DataFile.xml.tmp");
    Paint(StartNewDrawing(), 6);
    Controller().Back();
    // The file is written off the main thread: the frame after its failure shows the sign.
    AccountManager::Instance().WaitForSaves();
    Frames(2);
    Tap(Named("btnStorageNotice"));
    Wait(0.6);
    AnswerGate();
    Wait(1.5);
    Object& notice = Named("lblStorageNotice");
    const std::string& text = notice.GetComponent<Label>()->text;
    EXPECT_NE(text.find((platform.DataFolder() / "DataFile.xml").string()), std::string::npos) << text;
    EXPECT_EQ(text.find("[PATH]"), std::string::npos);
    // The first ten bytes are compared, not the whole text, because the label has the real path
    // where the translation has its marker.
    EXPECT_EQ(text.substr(0, 10), TranslationManager::Instance().Translate("storage_saveFailed").substr(0, 10));
    Dashboard().Back();
    std::filesystem::remove(platform.DataFolder() / "DataFile.xml.tmp");
    AccountManager::Instance().SaveUserData();
    // After a save that worked, the next entry must no longer show the notice, so the label is
    // looked up among inactive objects.
    Wait(1);
    OpenDashboard();
    EXPECT_FALSE(scene->Find("lblStorageNotice", true)->ActiveSelf());
}
