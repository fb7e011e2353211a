/*
 * Builds the parents' dashboard: a root with its controller, a backdrop, the main page and a
 * sliding container whose scrolling body holds the sub-pages. Builders attach a controller
 * component to each page, store pointers to the widgets in its fields and tie the buttons to
 * methods of the page or of the dashboard. The order of building matters: the container gives the
 * body, the sub-pages go into it, and the main page comes last because its buttons hold pointers
 * to them. Navigation then runs through the dashboard's SetCurrentMenu and Back. Objects added
 * later lie over earlier siblings, which the popup and the sub-page container rely on.
 */
#include "app/DashboardScreen.h"

#include <string>
#include <vector>

#include "app/AccountScreen.h"
#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "app/SharedPicturesScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "parents/ContentMenuGuide.h"
#include "parents/ContentMenuLoginAndKids.h"
#include "parents/ContentMenuSendFeedback.h"
#include "parents/ContentMenuMain.h"
#include "parents/ContentMenuMoreApps.h"
#include "parents/ContentMenuPrivacyPolicy.h"
#include "parents/ContentMenuSettings.h"
#include "parents/ContentMenuSharedPictures.h"
#include "parents/CountryButton.h"
#include "parents/DashboardController.h"
#include "parents/NewVersionSign.h"
#include "parents/RateUsPopup.h"
#include "parents/SiteLinks.h"
#include "parents/PageContentMenuController.h"
#include "services/SoundManager.h"
#include "services/TranslatedText.h"
#include "services/TranslationManager.h"
#include "ui/ScrollWhenShort.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

using namespace ParentLook;
using LibraryLook::AddAt;
using LibraryLook::AddStretched;

namespace {
constexpr float kSlideTime = 0.35f;
constexpr Vector2 kPageButton{560, 170};
constexpr Vector2 kLinkButton{560, 130};
// Height the pages are laid out for. A scroll area is given what its title row leaves of it: 1536
// - 190 = 1346 on the main page, and 1536 less kTitleBarHeight for the sub-pages.
constexpr float kReferenceHeight = 1536.0f;
// The main page's title row, which stays on screen while the rest scrolls.
constexpr float kMainTitleRowHeight = 190.0f;
// The main page's cards, page buttons and links, top to bottom, under its title row.
constexpr float kMainDesignHeight = kReferenceHeight - kMainTitleRowHeight;

// A button that plays the click and then does its work.
Button& Wire(Button& pButton, DashboardController& pDashboard, std::function<void()> pAction) {
    // The dashboard is held by reference, which works because the buttons hang under its own
    // object. An empty pAction would throw std::bad_function_call at the press, not here.
    pButton.AddListener([&pDashboard, action = std::move(pAction)] {
        pDashboard.PlayClickSound();
        action();
    });
    return pButton;
}

Object& AddSubPage(Object& pBody, const std::string& pName) {
    Object& page = AddStretched(pBody, pName);
    page.SetActive(false);
    return page;
}

Object& AddLoadingImage(Object& pPage) {
    Object& spinner = AddAt(pPage, "imgLoading", {0.5f, 0.5f}, {180, 180});
    LibraryLook::AddIcon(spinner, "Library/star").raycastTarget = false;
    spinner.SetActive(false);
    return spinner;
}

// Pointers into the account card, handed back so that BuildMainPage can wire the buttons: their
// actions need the main page and the shared pictures page, which the card's builder does not get.
struct AccountBlocks {
    Object* online;
    Object* offline;
    Label* email;
    Button* login;
    Button* logout;
    Button* sharedPictures;
};

// The logged-in and logged-out panels cover the same card and are both left active here;
// ContentMenuMain receives the two pointers so that it can show the one that applies.
AccountBlocks BuildAccountCard(Object& pTop) {
    Object& card = AddAt(pTop, "panAccount", {0.5f, 0}, {900, 330}, {-470, 180, 0});
    AddCard(card);
    Object& online = AddStretched(card, "panOnline");
    AddText(online, "lblLoggedInAs", "dashboard_loggedInAs", {0.5f, 1}, {820, 70}, {0, -55, 0}, 44.0f, kSoftInk);
    Label& email = AddText(online, "lblEmailConnected", "", {0.5f, 1}, {820, 80}, {0, -130, 0}, 50.0f, kInk);
    Button& logout = AddTextButton(online, "btnLogout", "dashboard_logout", {0.5f, 0}, {400, kMinTouch}, {-215, 85, 0}, kSoftInk, 44.0f);
    Button& shared = AddTextButton(online, "btnSharedPictures", "sharedPictures", {0.5f, 0}, {400, kMinTouch}, {215, 85, 0}, kBlue, 44.0f);
    Object& offline = AddStretched(card, "panOffline");
    AddText(offline, "lblNotLoggedIn", "dashboard_notLoggedIn", {0.5f, 1}, {820, 90}, {0, -80, 0}, 50.0f, kInk);
    Button& login = AddTextButton(offline, "btnLogin", "dashboard_login", {0.5f, 0}, {460, 140}, {0, 95, 0}, kBlue, 50.0f);
    // The order must follow the fields of AccountBlocks. Online and offline, like login and
    // logout, have the same type, so a swap would compile and silently wire the wrong one.
    return {&online, &offline, &email, &login, &logout, &shared};
}

// Mirrors the account card at x = 470: with both 900 wide, a gap of 40 stays between them. The
// switch and add buttons sit on the same spot and both run ChangeKid, so they differ by caption
// alone, and pMain gets both objects to choose which is shown.
void BuildKidCard(Object& pTop, ContentMenuMain& pMain, DashboardController& pDashboard) {
    Object& card = AddAt(pTop, "panKid", {0.5f, 0}, {900, 330}, {470, 180, 0});
    AddCard(card);
    AddText(card, "lblCurrentKidTitle", "dashboard_currentKid", {0.5f, 1}, {820, 70}, {0, -55, 0}, 44.0f, kSoftInk);
    pMain.lblCurrentKid = &AddText(card, "lblCurrentKid", "", {0.5f, 1}, {820, 80}, {0, -130, 0}, 56.0f, kInk);
    Button& change = AddTextButton(card, "btnSwitchKid", "dashboard_switchKid", {0.5f, 0}, {460, 140}, {0, 95, 0}, kOrange, 48.0f);
    Wire(change, pDashboard, [&pMain] { pMain.ChangeKid(); });
    pMain.btnSwitchKid = &change.GetObject();
    Button& add = AddTextButton(card, "btnAddKid", "dashboard_addKid", {0.5f, 0}, {460, 140}, {0, 95, 0}, kOrange, 48.0f);
    Wire(add, pDashboard, [&pMain] { pMain.ChangeKid(); });
    pMain.btnAddKid = &add.GetObject();
}

// The dimmed zone is created before the box, so the box lies over it and a press on the box's
// buttons does not land on the zone. Both fill the popup's fields, and the listeners refer to the
// popup, which lives on their common root.
RateUsPopup& BuildRateUs(Object& pPage, ContentMenuMain& pMain, DashboardController& pDashboard) {
    Object& root = AddStretched(pPage, "rateUsPopup");
    RateUsPopup& popup = root.AddComponent<RateUsPopup>();
    Object& zone = AddStretched(root, "panClickOutRateUs");
    zone.AddComponent<Image>().color = kDim;
    // A press outside the box closes the popup without the click sound, as it does not go through
    // Wire.
    zone.AddComponent<Button>().AddListener([&popup] { popup.SetIsVisible(false); });
    popup.panClickOut = &AddFade(zone, true);
    Object& box = AddAt(root, "panRateUs", {0.5f, 0.5f}, {1100, 620});
    AddCard(box);
    AddText(box, "lblRateUsTitle", "rateUs_title", {0.5f, 1}, {1000, 110}, {0, -90, 0}, 66.0f);
    AddText(box, "lblRateUsText", "rateUs_text", {0.5f, 1}, {1000, 160}, {0, -240, 0}, 46.0f, kSoftInk);
    Wire(AddTextButton(box, "btnRateUsYes", "rateUs_yes", {0.5f, 0}, {420, 140}, {-230, 110, 0}, kGreen), pDashboard, [&pMain, &popup] {
        pMain.GoRateUs();
        popup.SetIsVisible(false);
    });
    Wire(AddTextButton(box, "btnRateUsLater", "rateUs_later", {0.5f, 0}, {420, 140}, {230, 110, 0}, kKey), pDashboard,
         [&popup] { popup.SetIsVisible(false); });
    popup.panRateUs = &AddSlide(box, {0, -2.0f}, kSlideTime, true);
    return popup;
}

// Just under the cards, where the storage notice goes; it comes and goes
// with the cards' panel, so only an open dashboard shows it.
void BuildNewVersionSign(Object& pTop, Object& pStorageNotice, DashboardController& pDashboard) {
    Object& holder = AddAt(pTop, "panNewVersionSign", {0.5f, 0}, {1900, 120}, {0, -63, 0});
    // The component sits on the holder, which stays active, and not on the panel it shows and
    // hides; the panel starts inactive.
    NewVersionSign& sign = holder.AddComponent<NewVersionSign>();
    Object& panel = AddStretched(holder, "panNewVersion");
    AddText(panel, "lblNewVersion", "dashboard_newVersion", {0.5f, 0.5f}, {1300, 110}, {-300, 0, 0}, 44.0f, kSoftInk, TextAnchor::MiddleRight);
    Wire(AddTextButton(panel, "btnNewVersion", "dashboard_startNewVersion", {0.5f, 0.5f}, {520, kMinTouch}, {640, 0, 0}, kGreen, 44.0f),
         pDashboard, [&sign] { sign.StartNewVersion(); });
    panel.SetActive(false);
    sign.panSign = &panel;
    // Both use the same strip of the page, so the sign is told which notice it has to make room
    // for.
    sign.yieldTo = &pStorageNotice;
}

// Filled by BuildDashboardScreen before the main page is built. The buttons copy these pointers,
// so a page set afterwards would not reach them.
struct SubPages {
    AbstractContentMenu* account = nullptr;
    AbstractContentMenu* feedback = nullptr;
    AbstractContentMenu* settings = nullptr;
    AbstractContentMenu* guide = nullptr;
    AbstractContentMenu* privacy = nullptr;
    AbstractContentMenu* moreApps = nullptr;
    AbstractContentMenu* sharedPictures = nullptr;
};

// Builds a fixed title row over a scrolling area with the account and kid cards on top and the
// page buttons and links below. The sub-pages in pPages must be set already, and the storage
// notice has to exist before the new-version sign that yields to it.
ContentMenuMain& BuildMainPage(Object& pRoot, DashboardController& pDashboard, const SubPages& pPages) {
    Object& page = AddStretched(pRoot, "menuMain");
    ContentMenuMain& main = page.AddComponent<ContentMenuMain>();
    main.titleCode = "dashboard";
    // Stretched to the page but 190 shorter and moved down by half of that, so the bottom edge
    // stays in place and the top 190 are left to the title row.
    Object& scroll = page.AddUiChild("scrollMain", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -kMainTitleRowHeight}}, {0, -kMainTitleRowHeight * 0.5f, 0});
    Object& area = AddScrollArea(scroll, "panMainContent", kMainDesignHeight, true);
    // The page stays active under the closed dashboard: its drag catcher goes with the page's visibility.
    main.imgDragCatcher = scroll.GetComponent<Image>();
    main.imgDragCatcher->SetEnabled(false);

    // Above the scrolling part, so that a parent can always leave; what scrolls goes under it.
    Object& titleRow = page.AddUiChild("panMainTitleRow", {{0, 1}, {1, 1}, {0.5f, 1}, {0, kMainTitleRowHeight}});
    AddCard(titleRow, kPage, 0.0f);
    main.panTitleRow = &AddSlide(titleRow, {0, 1.2f}, kSlideTime, true);
    AddText(titleRow, "lblDashboardTitle", "dashboard", {0.5f, 1}, {1200, 130}, {0, -105, 0}, 84.0f);
    Wire(LibraryLook::AddIconButton(titleRow, "btnCloseDashboard", "Palette/back", {0, 1}, 170, {100, -105, 0}), pDashboard,
         [&pDashboard] { pDashboard.Back(); });

    // Offsets in the area are written for the full page, then corrected for the title row: an item
    // anchored at the top adds the whole 190 (-370 becomes -180), one anchored at the centre adds
    // half, and one anchored at the bottom needs nothing.
    Object& top = AddAt(area, "panTop", {0.5f, 1}, {1960, 720}, {0, -370 + kMainTitleRowHeight, 0});
    main.panTop = &AddSlide(top, {0, 1.2f}, kSlideTime, true);
    const AccountBlocks account = BuildAccountCard(top);
    main.panOnline = account.online;
    main.panOffline = account.offline;
    main.lblEmailConnected = account.email;
    Wire(*account.login, pDashboard, [&main] { main.ShowLoginMenu(); });
    Wire(*account.logout, pDashboard, [&main] { main.Logout(); });
    // Copied to a local so that the listener keeps the pointer itself. pPages refers to a local of
    // BuildDashboardScreen, which is gone by the time a button is pressed.
    AbstractContentMenu* shared = pPages.sharedPictures;
    Wire(*account.sharedPictures, pDashboard, [&pDashboard, shared] { pDashboard.SetCurrentMenu(shared); });
    BuildKidCard(top, main, pDashboard);

    Object& bottom = AddAt(area, "panBottom", {0.5f, 0}, {1960, 640}, {0, 360, 0});
    main.panBottom = &AddSlide(bottom, {0, -1.2f}, kSlideTime, true);
    // The first text serves as the caption's text id and as the end of the button's name; the
    // position in the list decides the place in the grid.
    const std::vector<std::pair<std::string, AbstractContentMenu*>> pages{
        {"account", pPages.account}, {"settings", pPages.settings}, {"feedback", pPages.feedback},
        {"guide", pPages.guide},     {"privacyPolicy", pPages.privacy}, {"moreApps", pPages.moreApps}};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Three columns 600 apart in two rows: entry 2 lands at x = 600, y = 220 and entry 4 at x
        // = 0, y = 30. From index 3 on y stays 30, so a seventh entry would cover the fourth; it
        // needs another row.
        const float x = (static_cast<float>(i % 3) - 1.0f) * (kPageButton.x + 40);
        const float y = i < 3 ? 220.0f : 30.0f;
        AbstractContentMenu* target = pages[i].second;
        Wire(AddTextButton(bottom, "btn_" + pages[i].first, pages[i].first, {0.5f, 0.5f}, kPageButton, {x, y, 0}, kBlue, 52.0f), pDashboard,
             [&pDashboard, target] { pDashboard.SetCurrentMenu(target); });
    }
    const float linksY = -200.0f;
    Wire(AddTextButton(bottom, "btnRateUs", "dashboard_rateUs", {0.5f, 0.5f}, kLinkButton, {-(kLinkButton.x + 40), linksY, 0}, kKey),
         pDashboard, [&main] { main.GoRateUs(); });
    Button& mail = AddTextButton(bottom, "btnContact", "dashboard_contact", {0.5f, 0.5f}, kLinkButton, {0, linksY, 0}, kKey);
    Wire(mail, pDashboard, [&main] { main.GoMail(); });
    // Decided once, while building: with no mail address the button is hidden and its place
    // between the other two links stays empty.
    mail.GetObject().SetActive(!SiteLinks::Mail().empty());
    Wire(AddTextButton(bottom, "btnWebsite", "dashboard_website", {0.5f, 0.5f}, kLinkButton, {kLinkButton.x + 40, linksY, 0}, kKey),
         pDashboard, [&main] { main.GoBlog(); });

    // Over the account card, clear of the back button's corner on every screen.
    Object& hint = AddAt(top, "panWhyLoginPopup", {0.5f, 0}, {760, 180}, {-400, 445, 0});
    AddCard(hint, kOrange, 40.0f);
    AddText(hint, "lblWhyLogin", "dashboard_whyLogin", {0.5f, 0.5f}, {720, 165}, {}, 44.0f, TextOn(kOrange));
    main.panWhyLoginPopup = &AddSlide(hint, {-2.5f, 0}, kSlideTime, true);
    // The centre-anchored offset is -25 + 95 = 70. In an area 1346 high that is 603 below the top,
    // the same height as the new-version sign, 63 under a panel that ends at 540. Moving one of
    // them means moving the other.
    Label& notice = AddText(area, "lblStorageNotice", "", {0.5f, 0.5f}, {1900, 120}, {0, -25 + kMainTitleRowHeight * 0.5f, 0}, 40.0f, kRed);
    notice.GetObject().SetActive(false);
    main.lblStorageNotice = &notice;
    BuildNewVersionSign(top, notice.GetObject(), pDashboard);
    // Added last and to the page rather than the scrolling area, so it covers the title row too
    // and does not scroll.
    main.rateUsPopup = &BuildRateUs(page, main, pDashboard);
    return main;
}

// Builds the sliding frame the sub-pages share: title bar, back button and scrolling body. pBody
// is an output: it is pointed at the scrolling content, and pages must be added there, not to the
// container, to stay under the title bar and scroll.
PageContentMenuController& BuildContainer(Object& pRoot, DashboardController& pDashboard, Object*& pBody) {
    Object& container = AddStretched(pRoot, "panSubPages");
    container.AddComponent<Image>().color = kPage;
    PageContentMenuController& controller = container.AddComponent<PageContentMenuController>();
    controller.uiSlide = &AddSlide(container, {1.1f, 0}, kSlideTime, true);
    Object& bar = container.AddUiChild("panTitleBar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, kTitleBarHeight}});
    AddCard(bar, kBlue, 0.0f);
    Label& title = AddText(bar, "lblTitle", "", {0.5f, 0.5f}, {1400, 140}, {}, 76.0f, Color::White());
    controller.lblTitle = &title.GetObject().AddComponent<TranslatedText>();
    Wire(LibraryLook::AddIconButton(bar, "btnBackSubPage", "Palette/back", {0, 0.5f}, 170, {110, 0, 0}), pDashboard,
         [&pDashboard] { pDashboard.Back(); });
    Object& body = container.AddUiChild("panBody", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -kTitleBarHeight}}, {0, -kTitleBarHeight * 0.5f, 0});
    pBody = &AddScrollArea(body, "panBodyContent", kReferenceHeight - kTitleBarHeight, true);
    // AddScrollArea has to run first: the ScrollWhenShort read here is not added by this function.
    controller.bodyScroll = body.GetComponent<ScrollWhenShort>();
    controller.panTitleBar = &bar;
    return controller;
}

// An on/off switch with its label, pLabelWidth wide, to the left; pPressed runs before the switch turns.
Toggle& AddSwitch(Object& pPage, const std::string& pName, const std::string& pLabelKey, Vector3 pPosition, float pLabelWidth,
                  DashboardController& pDashboard, std::function<void()> pPressed) {
    constexpr float switchWidth = 260, gap = 50;
    // The label's centre lies half the switch, the gap and half the label to the left. Music, at x
    // = -470 with a 400 wide label, gets -470 - 380 = -850, so the label ends at -650, 50 before
    // the switch starts at -600.
    AddText(pPage, "lbl" + pName, pLabelKey, {0.5f, 0}, {pLabelWidth, 140}, pPosition - Vector3{switchWidth / 2 + gap + pLabelWidth / 2, 0, 0},
            60.0f, kSoftInk, TextAnchor::MiddleRight);
    Object& holder = AddAt(pPage, "chk" + pName, {0.5f, 0}, {switchWidth, 140}, pPosition);
    Image& track = AddCard(holder, kKey, 70.0f);
    Image& on = AddCard(AddAt(holder, "imgOn", {0.5f, 0.5f}, {260, 140}), kGreen, 70.0f);
    Toggle& toggle = holder.AddComponent<Toggle>();
    // The caption follows changes only: it starts as the switch does.
    Label& state = AddText(holder, "lbl" + pName + "State", toggle.isOn ? "settings_on" : "settings_off", {0.5f, 0.5f}, {230, 120}, {}, 46.0f,
                           TextOn(toggle.isOn ? kGreen : kKey));
    toggle.targetGraphic = &track;
    toggle.graphic = &on;
    // The toggle does not answer touches itself; the clear button laid over it turns it, which
    // lets pPressed run first.
    toggle.interactable = false;
    // Runs on a change of value, whoever made it. Setting textId is followed by Translate to renew
    // the shown text, and the colour is picked again because the background changes with the
    // switch.
    toggle.AddValueChangedListener([&state](bool pOn) {
        auto* caption = state.GetObject().GetComponent<TranslatedText>();
        caption->textId = pOn ? "settings_on" : "settings_off";
        caption->Translate();
        state.color = TextOn(pOn ? kGreen : kKey);
    });
    Object& press = AddStretched(holder, "btn" + pName);
    press.AddComponent<Image>().color = Color::Clear();
    // A press plays the click, runs pPressed while isOn still has the old value, then flips the
    // switch, which updates the caption. Code that calls SetIsOn directly skips pPressed.
    Wire(press.AddComponent<Button>(), pDashboard, [&toggle, pressed = std::move(pPressed)] {
        pressed();
        toggle.SetIsOn(!toggle.isOn);
    });
    return toggle;
}

// Lays out one button per language and two switches at the bottom. The languages are read from
// TranslationManager once, so its list has to be filled before the dashboard is built; a code
// added later gets no button.
ContentMenuSettings& BuildSettingsPage(Object& pBody, DashboardController& pDashboard) {
    Object& page = AddSubPage(pBody, "menuSettings");
    ContentMenuSettings& settings = page.AddComponent<ContentMenuSettings>();
    settings.titleCode = "settings";
    AddText(page, "lblLanguage", "settings_language", {0.5f, 1}, {1200, 100}, {0, -90, 0}, 60.0f, kSoftInk);
    const std::vector<std::string>& codes = TranslationManager::Instance().tabLanguages;
    const Vector2 size{360, 130};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Five columns, 384 apart and centred, in rows 154 apart. Index 7 is the third of the
        // second row: x = 0, y = -220 - 154 = -374.
        const float x = (static_cast<float>(i % 5) - 2.0f) * (size.x + 24);
        const float y = -220.0f - static_cast<float>(i / 5) * (size.y + 24);
        // The caption's text id is made from the code, so a new language also needs a text under
        // "language_" and that code.
        Button& button = AddTextButton(page, "btnLanguage_" + codes[i], "language_" + codes[i], {0.5f, 1}, size, {x, y, 0}, kBlue, 50.0f);
        CountryButton& country = button.GetObject().AddComponent<CountryButton>();
        // The chosen one stays filled with white text; the others, paler, take the ink.
        country.lblCaption = button.GetObject().FindChild("lblCaption")->GetComponent<Label>();
        country.selectedTextColor = TextOn(kBlue);
        country.unselectedTextColor = kInk;
        country.menuSettings = &settings;
        country.countryCode = codes[i];
        country.btnCountry = &button;
        Wire(button, pDashboard, [&country] { country.SelectCountry(); });
    }
    // The presses are heard before the switches turn, as the page expects.
    settings.chkMusic =
        &AddSwitch(page, "Music", "settings_music", {-470, 330, 0}, 400, pDashboard, [&settings] { settings.OnMusicSettingPressed(); });
    settings.chkPotShapes = &AddSwitch(page, "PotShapes", "settings_potShapes", {760, 330, 0}, 720, pDashboard,
                                       [&settings] { settings.OnPotShapesSettingPressed(); });
    AddText(page, "lblPotShapesHelp", "settings_potShapesHelp", {0.5f, 0}, {1800, 130}, {0, 170, 0}, 44.0f, kSoftInk);
    return settings;
}

// Shared by the guide, privacy and more-apps pages. Page has to be a component with titleCode,
// imgLoading and lblLoadError. The spinner and the error line both sit at the centre and start
// hidden, leaving it to the page to show one of them.
template <typename Page>
Page& BuildWebPage(Object& pBody, const std::string& pName, const std::string& pTitle) {
    Object& page = AddSubPage(pBody, pName);
    Page& web = page.template AddComponent<Page>();
    web.titleCode = pTitle;
    web.imgLoading = &AddLoadingImage(page);
    Label& failed = AddText(page, "lblLoadError", "errorUnreachable", {0.5f, 0.5f}, {1500, 200}, {0, 0, 0}, 52.0f, kRed);
    failed.GetObject().SetActive(false);
    web.lblLoadError = &failed.GetObject();
    return web;
}

// Extends the common web page with a line of text and a download button, added to the same object,
// so the guide has its spinner and error line as well.
ContentMenuGuide& BuildGuidePage(Object& pBody, DashboardController& pDashboard) {
    ContentMenuGuide& guide = BuildWebPage<ContentMenuGuide>(pBody, "menuGuide", "guide");
    Object& page = guide.GetObject();
    Label& none = AddText(page, "lblGuide", "guide_none", {0.5f, 0.5f}, {1400, 200}, {0, 120, 0}, 56.0f, kSoftInk);
    guide.lblGuide = &none.GetObject();
    Button& download = AddTextButton(page, "btnDownloadPdf", "guide_download", {0.5f, 0.5f}, {600, 150}, {0, -120, 0}, kBlue);
    Wire(download, pDashboard, [&guide] { guide.downloadPdf(); });
    guide.btnDownloadPdf = &download.GetObject();
    return guide;
}
}  // namespace

DashboardController& BuildDashboardScreen(Object& pCanvasObject, KidNameEditor& pKidNameEditor) {
    Object& root = AddStretched(pCanvasObject, "dashboard");
    DashboardController& dashboard = root.AddComponent<DashboardController>();
    dashboard.clickAudio = SoundManager::Load("Sounds/DashboardClick");
    Object& backdrop = AddStretched(root, "panDashboardBackdrop");
    backdrop.AddComponent<Image>().color = kPage;
    dashboard.panBackdrop = &backdrop;

    Object* body = nullptr;
    // Created before the sub-pages' holder so that the container slides over the main page,
    // although the main page itself is built last.
    Object& pagesHolder = AddStretched(root, "panPages");
    SubPages pages;
    Object& containerHolder = AddStretched(root, "panSubPagesHolder");
    // Sets body, which is null until now; the page builders below dereference it.
    BuildContainer(containerHolder, dashboard, body);
    ContentMenuLoginAndKids& account = BuildAccountPage(*body, dashboard, pKidNameEditor);
    pages.account = &account;
    dashboard.loginAndKidsMenu = &account;
    pages.feedback = &BuildFeedbackPage(*body, dashboard);
    pages.settings = &BuildSettingsPage(*body, dashboard);
    pages.guide = &BuildGuidePage(*body, dashboard);
    pages.privacy = &BuildWebPage<ContentMenuPrivacyPolicy>(*body, "menuPrivacyPolicy", "privacyPolicy");
    pages.moreApps = &BuildWebPage<ContentMenuMoreApps>(*body, "menuMoreApps", "moreApps");
    dashboard.moreAppsMenu = pages.moreApps;
    pages.sharedPictures = &BuildSharedPicturesPage(*body, dashboard);
    // Comes after the last field of pages is set, since the listeners made inside copy those
    // pointers.
    ContentMenuMain& main = BuildMainPage(pagesHolder, dashboard, pages);
    dashboard.mainMenu = &main;
    main.contentMenuLoginAndKids = &account;
    // The dashboard starts closed, so the full-screen backdrop must not cover what is behind it.
    backdrop.SetActive(false);
    return dashboard;
}
