/*
 * Builds the login and kid list page and the feedback page as trees of objects under the body they
 * are given. A page's controller component is added first; the widgets are then created, stored as
 * pointers in its public fields and tied to its methods. A wired press plays the dashboard's click
 * and then calls the controller, which reaches the widgets through those pointers. Both pages
 * start inactive and are returned so that the caller can register them as menus.
 */
#include "app/AccountScreen.h"

#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "parents/ContentMenuLoginAndKids.h"
#include "parents/ContentMenuSendFeedback.h"
#include "parents/DashboardController.h"
#include "parents/KidManagement.h"
#include "parents/KidNameItem.h"
#include "services/TranslatedText.h"
#include "ui/HandDragWhenFits.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

using namespace ParentLook;
using LibraryLook::AddAt;
using LibraryLook::AddStretched;

namespace {
constexpr Vector2 kFieldSize{1100, 140};
constexpr Vector2 kRowSize{1300, 150};
// Under the kid list: the log-out button and the line about unsent changes.
constexpr float kLogoutBand = 290.0f;

// The listener keeps a reference to the dashboard, which therefore has to outlive the button, and
// owns the action moved into it. The button is returned so that a call can wrap its creation.
Button& Wire(Button& pButton, DashboardController& pDashboard, std::function<void()> pAction) {
    pButton.AddListener([&pDashboard, action = std::move(pAction)] {
        pDashboard.PlayClickSound();
        action();
    });
    return pButton;
}

// The chosen tab is filled blue with white text, the other stays a pale key.
void MarkTab(Button& pTab, bool pChosen) {
    // The cast is unchecked: a tab's target graphic must be an Image, and the tab needs a child
    // named lblCaption that carries a Label.
    static_cast<Image*>(pTab.targetGraphic)->color = pChosen ? kBlue : kKey;
    pTab.GetObject().FindChild("lblCaption")->GetComponent<Label>()->color = pChosen ? Color::White() : kInk;
}

Object& AddSpinner(Object& pParent, Vector3 pPosition) {
    Object& spinner = AddAt(pParent, "panLoading", {0.5f, 1}, {150, 150}, pPosition);
    LibraryLook::AddIcon(spinner, "Library/star").raycastTarget = false;
    spinner.SetActive(false);
    return spinner;
}

// Writes the form's widgets straight into pLogin and keeps references to it in the listeners, so
// pLogin must exist first and last as long as the form. Offsets run down from the form's top
// centre, from the tabs at -110 to the forgot-password line at -980.
void BuildLoginForm(Object& pPage, ContentMenuLoginAndKids& pLogin, DashboardController& pDashboard) {
    Object& form = AddStretched(pPage, "panLogin");
    pLogin.panLogin = &AddFade(form, false);
    Button& tabNew = Wire(AddTextButton(form, "btnTabNew", "login_tabNew", {0.5f, 1}, {540, 130}, {-290, -110, 0}, kKey, 46.0f),
                          pDashboard, [&pLogin] { pLogin.SetInCreationMode(true); });
    Button& tabExisting = Wire(AddTextButton(form, "btnTabExisting", "login_tabExisting", {0.5f, 1}, {540, 130}, {290, -110, 0}, kKey, 46.0f),
                               pDashboard, [&pLogin] { pLogin.SetInCreationMode(false); });
    pLogin.OnModeChanged = [&tabNew, &tabExisting](bool pInCreationMode) {
        MarkTab(tabNew, pInCreationMode);
        MarkTab(tabExisting, !pInCreationMode);
    };
    // The callback has not run yet for the mode the page starts in, so it is called once to paint
    // the tabs; without it both would keep the kKey colour they were created with.
    pLogin.OnModeChanged(pLogin.InCreationMode());
    Label& heading = AddText(form, "lblAccount", "existingaccount", {0.5f, 1}, {1300, 100}, {0, -250, 0}, 60.0f);
    pLogin.lblAccount = heading.GetObject().GetComponent<TranslatedText>();
    pLogin.txtEmail = &AddTextField(form, "txtEmail", "login_email", {0.5f, 1}, kFieldSize, {0, -390, 0});
    pLogin.txtEmail->contentType = InputField::ContentType::Email;
    pLogin.txtEmail->characterLimit = 254;
    // Half the field's width plus 90 puts the mark at x = 640, 90 past the field's right edge at
    // 550; a wider field moves it along.
    pLogin.imgEmailError = &AddErrorMark(form, "imgEmailError", {0.5f, 1}, {kFieldSize.x * 0.5f + 90, -390, 0});
    pLogin.txtPassword = &AddTextField(form, "txtPassword", "login_password", {0.5f, 1}, kFieldSize, {0, -560, 0});
    pLogin.txtPassword->contentType = InputField::ContentType::Password;
    pLogin.txtPassword->characterLimit = 128;
    pLogin.imgPasswordError = &AddErrorMark(form, "imgPasswordError", {0.5f, 1}, {kFieldSize.x * 0.5f + 90, -560, 0});
    Label& error = AddText(form, "lblError", "", {0.5f, 1}, {1300, 90}, {0, -685, 0}, 46.0f, kRed);
    // Made without a text id, this label gets its TranslatedText here; the heading, made with one,
    // already carries it.
    pLogin.lblError = &error.GetObject().AddComponent<TranslatedText>();
    Button& validate = AddTextButton(form, "btnValidate", "login_validate", {0.5f, 1}, {560, 150}, {0, -820, 0}, kGreen, 56.0f);
    Wire(validate, pDashboard, [&pLogin] { pLogin.Submit(); });
    pLogin.btnValidate = &validate.GetObject();
    // Same place as btnValidate, so the two would overlap if shown together.
    pLogin.panLoading = &AddSpinner(form, {0, -820, 0});
    Button& forgot = AddTextButton(form, "btnForgotPassword", "forgotPassword", {0.5f, 1}, {700, kMinTouch}, {0, -980, 0}, kCard, 44.0f);
    Wire(forgot, pDashboard, [&pLogin] { pLogin.ForgotPasswordClicked(); });
    pLogin.btnForgotPassword = &forgot.GetObject();
    // Shares the forgot-password button's place at y = -980, so it starts hidden.
    Label& sent = AddText(form, "lblForgotPasswordSent", "forgotPasswordSent", {0.5f, 1}, {1300, 110}, {0, -980, 0}, 46.0f, kGreen);
    pLogin.lblForgotPasswordSent = &sent.GetObject();
    sent.GetObject().SetActive(false);
}

// Makes one row of the kid list. It runs when the list's itemTemplate is called, not while the
// page is built, and leaves the name empty for later.
KidNameItem& BuildKidRow(Object& pContent) {
    Object& row = pContent.AddUiChild("KidNameItem", RectTransform{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, kRowSize});
    KidNameItem& item = row.AddComponent<KidNameItem>();
    item.imgBackground = &AddCard(row, kCard, 40.0f);
    Object& face = AddAt(row, "imgKid", {0, 0.5f}, {100, 100}, {90, 0, 0});
    item.imgKid = &face.AddComponent<Image>();
    item.imgKid->shape = Image::Shape::Ellipse;
    item.imgKid->raycastTarget = false;
    item.lblKidName = &AddText(row, "lblKidName", "", {0.5f, 0.5f}, {900, 120}, {-40, 0, 0}, 58.0f, kInk, TextAnchor::MiddleLeft);
    Button& edit = LibraryLook::AddIconButton(row, "btnEditKidRow", "Library/pencil", {1, 0.5f}, 130, {-90, 0, 0});
    item.imgEdit = edit.GetObject().GetComponent<Image>();
    // Bound directly rather than through Wire, as no dashboard is passed to the row: this listener
    // plays no click itself.
    edit.AddListener([&item] { item.EditKid(); });
    return item;
}

// Adds the kid list as a second panel on the same pLogin, inactive while the login form is left
// active. KidManagement keeps pointers to the editor and the dashboard, so both have to outlive
// the panel. The list's viewport is 600 shorter than the panel, 310 above and 290 below, which
// leaves room for the search line and the log-out button with its notice.
void BuildKidPanel(Object& pPage, ContentMenuLoginAndKids& pLogin, DashboardController& pDashboard, KidNameEditor& pEditor) {
    Object& panel = AddStretched(pPage, "panKidManagement");
    pLogin.panKidManagement = &AddFade(panel, false);
    panel.SetActive(false);
    KidManagement& kids = panel.AddComponent<KidManagement>();
    kids.kidNameEditor = &pEditor;
    kids.dashboardController = &pDashboard;
    AddText(panel, "lblKidsTitle", "kids_title", {0.5f, 1}, {1300, 100}, {0, -90, 0}, 60.0f);
    kids.txtSearchField = &AddTextField(panel, "txtSearchField", "kids_search", {0.5f, 1}, {800, 130}, {-260, -220, 0}, 50.0f);
    kids.txtSearchField->AddValueChangedListener([&kids](const std::string&) { kids.RefreshSearchFilter(); });
    Wire(AddTextButton(panel, "btnCreateKid", "kids_add", {0.5f, 1}, {480, 130}, {420, -220, 0}, kOrange, 48.0f), pDashboard,
         [&kids] { kids.CreateNewKid(); });
    // The list runs from under the search line down to the log-out band.
    Object& viewport = panel.AddUiChild("scrollKids", {{0.5f, 0}, {0.5f, 1}, {0.5f, 1}, {kRowSize.x + 60, -310 - kLogoutBand}}, {0, -310, 0});
    viewport.AddComponent<Image>().color = Color::Clear();
    ScrollView& scroll = viewport.AddComponent<ScrollView>();
    scroll.horizontal = false;
    // A short list lets the page scroll under the finger (on a phone, down to the log-out band).
    viewport.AddComponent<HandDragWhenFits>();
    Object& content = viewport.AddUiChild("KidsContent", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}});
    VerticalLayoutGroup& layout = content.AddComponent<VerticalLayoutGroup>();
    layout.spacing = 24;
    layout.padding.top = 10;
    layout.padding.bottom = 10;
    layout.childAlignment = TextAnchor::UpperCenter;
    // The content starts with no height, so the layout has to size it to its rows; otherwise the
    // scroll view would have no length to move through.
    layout.fitHeight = true;
    scroll.content = &content;
    kids.content = &content;
    kids.itemTemplate = [](Object& pContent) -> KidNameItem& { return BuildKidRow(pContent); };
    Label& notice = AddText(panel, "lblLogoutNotice", "", {0.5f, 0}, {1800, 100}, {0, 215, 0}, 40.0f, kRed);
    notice.GetObject().SetActive(false);
    pLogin.lblLogoutNotice = &notice;
    Wire(AddTextButton(panel, "btnLogoutKids", "dashboard_logout", {0.5f, 0}, {460, 140}, {0, 85, 0}, kSoftInk, 44.0f), pDashboard,
         [&pLogin] { pLogin.Logout(); });
}
}  // namespace

// The component goes on the page before the two parts are built, because both of them fill it.
ContentMenuLoginAndKids& BuildAccountPage(Object& pBody, DashboardController& pDashboard, KidNameEditor& pKidNameEditor) {
    Object& page = AddStretched(pBody, "menuLoginAndKids");
    page.SetActive(false);
    ContentMenuLoginAndKids& login = page.AddComponent<ContentMenuLoginAndKids>();
    login.titleCode = "account";
    BuildLoginForm(page, login, pDashboard);
    BuildKidPanel(page, login, pDashboard, pKidNameEditor);
    return login;
}

ContentMenuSendFeedback& BuildFeedbackPage(Object& pBody, DashboardController& pDashboard) {
    Object& page = AddStretched(pBody, "menuSendFeedback");
    page.SetActive(false);
    ContentMenuSendFeedback& feedback = page.AddComponent<ContentMenuSendFeedback>();
    feedback.titleCode = "feedback";
    Object& form = AddStretched(page, "panSend");
    feedback.panSend = &AddFade(form, false);
    AddText(form, "lblFeedbackIntro", "feedback_intro", {0.5f, 1}, {1400, 100}, {0, -90, 0}, 58.0f);
    feedback.txtEmail = &AddTextField(form, "txtFeedbackEmail", "feedback_email", {0.5f, 1}, {1000, 130}, {-310, -230, 0}, 50.0f);
    feedback.txtEmail->contentType = InputField::ContentType::Email;
    feedback.txtEmail->characterLimit = 254;
    feedback.txtPhone = &AddTextField(form, "txtFeedbackPhone", "feedback_phone", {0.5f, 1}, {580, 130}, {520, -230, 0}, 50.0f);
    feedback.txtPhone->characterLimit = 32;
    // The e-mail field spans -810 to 190, so x = -870 is 60 outside its left edge. The message
    // field's mark keeps the same distance: -890 against an edge at -830.
    feedback.imgCoordError = &AddErrorMark(form, "imgCoordError", {0.5f, 1}, {-310 - 560, -230, 0});
    feedback.txtFeedback = &AddTextField(form, "txtFeedback", "feedback_message", {0.5f, 1}, {1660, 330}, {0, -480, 0}, 50.0f);
    feedback.txtFeedback->characterLimit = 2000;
    feedback.imgFeedbackError = &AddErrorMark(form, "imgFeedbackError", {0.5f, 1}, {-890, -480, 0});
    Button& send = AddTextButton(form, "btnSend", "feedback_send", {0.5f, 1}, {560, 150}, {0, -760, 0}, kGreen, 56.0f);
    Wire(send, pDashboard, [&feedback] { feedback.SendFeedback(); });
    // The controller gets the button's slide, not the Button: the press is already wired, so what
    // it needs is a way to move the button.
    feedback.btnSend = &AddSlide(send.GetObject(), {0, -4.0f}, 0.3f, false);
    Label& failed = AddText(form, "lblSendError", "errorServer", {0.5f, 1}, {1500, 90}, {0, -895, 0}, 46.0f, kRed);
    feedback.lblSendError = failed.GetObject().GetComponent<TranslatedText>();
    failed.GetObject().SetActive(false);
    // A sibling of panSend, not its child, so the form can fade away while the thanks stay
    // visible.
    Object& sent = AddStretched(page, "panSent");
    feedback.panSent = &AddFade(sent, true);
    AddText(sent, "lblFeedbackThanks", "feedback_thanks", {0.5f, 0.5f}, {1400, 200}, {0, 100, 0}, 64.0f, kGreen);
    return feedback;
}
