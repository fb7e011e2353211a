/*
 * Works the family's kid profiles from both places that change them, the kid list on the account
 * page and the widget on the home screen. The fixture creates a family on the test server and logs
 * in through the real form; tests then create, rename, delete, select and search kids. A change is
 * followed from the screen to the account in memory, then through a chain request to the server,
 * with Settle between the action and the checks on its answer. Chain counts add up over a test, so
 * a step notes the count before it acts.
 */
#include "ParentServerFixture.h"
#include "engine/ui/InputField.h"
#include "parents/KidManagement.h"
#include "parents/KidName.h"
#include "parents/KidNameItem.h"
#include "ui/UIFade.h"

// A logged-in family whose account the server knows.
class KidProfilesTest : public ParentServerTest {
protected:
    // Must come before the login, since the server has to know the account by then. An empty list
    // is allowed: the list then still shows one kid after the login.
    void GivenFamily(const std::vector<std::string>& pKids) {
        server.AddAccount("parent@example.org", "secret1", pKids);
    }
    // The login is settled first, then the kid panel gets 2.5 seconds to come in. Selecting the
    // current kid there starts a chain of its own, which the second Settle waits for. It returns
    // nothing because ASSERT_TRUE can be used in void functions alone.
    void LogInThroughThePage() {
        OpenAccountPage();
        Type("parent@example.org", "secret1");
        Tap(Named("btnValidate"));
        ASSERT_TRUE(FramesUntil([] { return AccountManager::Instance().IsConnected(); }));
        ASSERT_TRUE(Settle());
        Wait(2.5);
        ASSERT_TRUE(Settle());
    }
    KidManagement& Kids() { return *scene->Find("panKidManagement", true)->GetComponent<KidManagement>(); }
    // Names of the rows that are switched on, in list order, which is how the effect of the search
    // is seen.
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (KidNameItem* row : Kids().lstKidItems) {
            if (row->GetObject().ActiveSelf()) names.push_back(row->lblKidName->text);
        }
        return names;
    }
    // Looks through hidden rows as well and returns the first with that name, or null when there
    // is none. Names compare exactly, so case and accents count.
    KidNameItem* Row(const std::string& pName) {
        for (KidNameItem* row : Kids().lstKidItems) {
            if (row->lblKidName->text == pName) return row;
        }
        return nullptr;
    }
    // Reads the account in memory and not the rows, so a test can tell a change of the data from a
    // change of the display.
    std::vector<std::string> KidNames() {
        std::vector<std::string> names;
        for (const auto& kid : AccountManager::Instance().ListKids(false)) names.push_back(kid->FirstName());
        return names;
    }
    int Chains() { return server.Count("/api/chain"); }
    // Goes through the Save button like a parent would. The editor must already be open, and the
    // half second gives it time to close.
    void TypeName(const std::string& pName) {
        Editor().txtKidName->SetText(pName);
        Tap(Named("btnSaveKid"));
        Wait(0.5);
    }
};

TEST_F(KidProfilesTest, TheKidListCreatesRenamesDeletesAndSelectsWithAChainEachTime) {
    GivenFamily({"Léa", "Tom"});
    Start();
    LogInThroughThePage();
    ASSERT_TRUE(Kids().GetObject().ActiveInHierarchy());
    EXPECT_NE(Row("Léa"), nullptr);
    EXPECT_NE(Row("Tom"), nullptr);

    // Create: first in the list, not current.
    const std::string before = AccountManager::Instance().CurrentKid()->FirstName();
    int chains = Chains();
    Tap(Named("btnCreateKid"));
    Wait(0.5);
    ASSERT_TRUE(Editor().IsShown());
    // The spaces around the name are there to be trimmed: the row and the account must hold "Zoé"
    // without them.
    Editor().txtKidName->SetText("  Zoé  ");
    Editor().Validate();
    // First in the list until the server's answer lists the kids again.
    EXPECT_EQ(Kids().content->GetChild(0)->GetComponent<KidNameItem>()->lblKidName->text, "Zoé");
    ASSERT_TRUE(Settle());
    // More than before is asked for, not exactly one more, as an action may lead to more than one
    // chain.
    EXPECT_GT(Chains(), chains);
    EXPECT_NE(Row("Zoé"), nullptr);
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->FirstName(), before);
    EXPECT_EQ(server.Kids("parent@example.org").size(), KidNames().size());
    EXPECT_EQ(CountEvent("Dashboard_CreateKid_Completed"), 1);

    // Rename.
    chains = Chains();
    ASSERT_NE(Row("Tom"), nullptr);
    Row("Tom")->EditKid();
    Wait(0.5);
    // The delete button belongs to editing a kid that exists.
    EXPECT_TRUE(Editor().btnDelete->ActiveSelf());
    TypeName("Thomas");
    ASSERT_TRUE(Settle());
    EXPECT_GT(Chains(), chains);
    const auto names = KidNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Thomas"), names.end());
    bool renamedOnServer = false;
    for (const auto& kid : server.Kids("parent@example.org")) renamedOnServer = renamedOnServer || kid["firstName"] == "Thomas";
    EXPECT_TRUE(renamedOnServer);

    // Delete.
    chains = Chains();
    ASSERT_NE(Row("Zoé"), nullptr);
    Row("Zoé")->EditKid();
    Wait(0.5);
    Tap(Named("btnDeleteKid"));
    Wait(0.5);
    // The question has to name the kid, so the parent sees who is about to be deleted.
    EXPECT_NE(Editor().lblDelete->text.find("Zoé"), std::string::npos);
    Tap(Named("btnDeleteYes"));
    Wait(0.5);
    ASSERT_TRUE(Settle());
    EXPECT_GT(Chains(), chains);
    EXPECT_EQ(Row("Zoé"), nullptr);
    // A deletion travels as an update: a PUT inside a chain whose kid has active set to false. The
    // recorded requests are searched for it.
    bool deletionSent = false;
    for (const auto& request : server.Requests()) {
        if (request.path != "/api/chain") continue;
        for (const auto& step : request.body["requests"]) {
            // Steps without a body or a kid become empty objects and match nothing. A missing
            // active field is read as true, so it cannot pass for a deletion.
            const auto kid = step.value("body", nlohmann::json::object()).value("kid", nlohmann::json::object());
            deletionSent = deletionSent || (step["method"] == "PUT" && kid.value("firstName", "") == "Zoé" && kid.value("active", true) == false);
        }
    }
    EXPECT_TRUE(deletionSent);

    // Select: current at once, the main page 0.4 seconds later.
    chains = Chains();
    KidNameItem* other = nullptr;
    // Takes a row whose kid is not current, since choosing the current one again would prove
    // nothing.
    for (KidNameItem* row : Kids().lstKidItems) {
        if (row->Kid() != AccountManager::Instance().CurrentKid()) other = row;
    }
    ASSERT_NE(other, nullptr);
    const std::string chosen = other->Kid()->FirstName();
    Tap(other->GetObject());
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->FirstName(), chosen);
    EXPECT_TRUE(other->IsSelected());
    // The account page is still shown right after the tap; the half second that follows goes past
    // the 0.4 second delay.
    EXPECT_EQ(Dashboard().currentMenu, static_cast<AbstractContentMenu*>(&Login()));
    Wait(0.5);
    EXPECT_EQ(Dashboard().currentMenu, static_cast<AbstractContentMenu*>(Dashboard().mainMenu));
    ASSERT_TRUE(Settle());
    EXPECT_GT(Chains(), chains);
}

// An account keeps at least one kid, and a name needs 2 to 20 characters once the spaces around it
// are gone.
TEST_F(KidProfilesTest, TheLastKidCannotBeDeletedAndNamesMustFit) {
    GivenFamily({});
    Start();
    LogInThroughThePage();
    ASSERT_EQ(Kids().lstKidItems.size(), 1u);
    // Called without the button or the question, so the refusal has to come from the list's own
    // method.
    Kids().DeleteItem(*Kids().lstKidItems.front());
    EXPECT_EQ(Kids().lstKidItems.size(), 1u);
    EXPECT_EQ(KidNames().size(), 1u);

    struct Case {
        std::string typed;
        bool accepted;
    };
    // " B " has three characters but one after trimming, so it is refused, while three spaces
    // leave nothing. Twenty letters are the longest name accepted, and a line break inside a name
    // is accepted too.
    const std::vector<Case> cases{{"Al", true}, {"A", false}, {"   ", false}, {" B ", false},
                                  {std::string(20, 'x'), true}, {"Ana\nMarie", true}};
    for (const Case& c : cases) {
        const std::size_t kids = KidNames().size();
        Kids().CreateNewKid();
        Wait(0.5);
        Editor().txtKidName->SetText(c.typed);
        Editor().Validate();
        Wait(0.5);
        // An accepted name sends a chain; its answer must be in before the next case counts.
        ASSERT_TRUE(Settle());
        // The number of kids is taken anew for each case, so an accepted name must add one and a
        // refused one none, whatever the earlier cases added.
        EXPECT_EQ(KidNames().size(), kids + (c.accepted ? 1 : 0)) << "\"" << c.typed << "\"";
        EXPECT_EQ(Editor().IsShown(), !c.accepted) << "\"" << c.typed << "\"";
        // A refusal is told on the popup, with the error sound.
        if (!c.accepted) EXPECT_TRUE(Editor().lblNameError->ActiveInHierarchy()) << "\"" << c.typed << "\"";
        // A refusal leaves the editor open, so it is closed here for the next case to start from a
        // closed one.
        if (Editor().IsShown()) Editor().Hide();
        Wait(0.5);
    }
    // Shown on one line, whatever was typed.
    EXPECT_NE(Row("AnaMarie"), nullptr);
    // The field takes what Save accepts and no more; the next opening shows no old refusal.
    EXPECT_EQ(Editor().txtKidName->characterLimit, 20);
    // The rule refuses 21 characters on its own. The field never lets it come to that: it cuts the
    // text to 20, and that shorter name is saved below.
    EXPECT_FALSE(KidName::IsAcceptable(std::string(21, 'y')));
    Kids().CreateNewKid();
    Wait(0.5);
    Editor().txtKidName->SetText(std::string(21, 'y'));
    EXPECT_EQ(Editor().txtKidName->Text(), std::string(20, 'y'));
    Editor().Validate();
    Wait(0.5);
    ASSERT_TRUE(Settle());
    EXPECT_NE(Row(std::string(20, 'y')), nullptr);
    Kids().CreateNewKid();
    Wait(0.5);
    EXPECT_FALSE(Editor().lblNameError->ActiveSelf());
}

TEST_F(KidProfilesTest, TheWidgetSwitchesKidsWithTheirOwnDrawingsAndAddsOneBehindTheGate) {
    // The drawing is made before any account exists, to see that it is still there after the
    // login.
    GivenDrawings({Record48(0, 10)});
    GivenFamily({});
    Start();
    // Without an account, adding leads to the main page and its hint.
    Tap(Named("btnAddKidWidget"));
    Wait(0.6);
    AnswerGate();
    Wait(1.5);
    EXPECT_EQ(Dashboard().currentMenu, static_cast<AbstractContentMenu*>(Dashboard().mainMenu));
    EXPECT_FALSE(Editor().IsShown());
    Wait(1.5);
    EXPECT_TRUE(Named("panWhyLoginPopup").ActiveSelf());
    // The tap is counted although no kid was created, since there was no account to add one to.
    EXPECT_EQ(CountEvent("Dashboard_CreateKid_Widget"), 1);
    Dashboard().SetCurrentMenu(nullptr);
    Wait(1);

    LogInThroughThePage();
    Dashboard().SetCurrentMenu(nullptr);
    Wait(1);
    // With a single kid there is nobody to switch to, so the arrow stays hidden. It appears once
    // the second kid exists.
    EXPECT_FALSE(scene->Find("btnKidLeft", true)->ActiveSelf());
    const std::string first = AccountManager::Instance().CurrentKid()->FirstName();
    ASSERT_EQ(FreeRow().size(), 1u);

    // Add from the widget: the gate, the editor, then the new kid is current with no drawings yet.
    int chains = Chains();
    Tap(Named("btnAddKidWidget"));
    Wait(0.6);
    AnswerGate();
    Wait(1.5);
    ASSERT_TRUE(Editor().IsShown());
    TypeName("Noé");
    ASSERT_TRUE(Settle());
    EXPECT_GT(Chains(), chains);
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->FirstName(), "Noé");
    EXPECT_EQ(Widget().lblKid->text, "Noé");
    // The row on the home screen belongs to the current kid, so it empties when the new one takes
    // over.
    EXPECT_TRUE(FreeRow().empty());
    EXPECT_TRUE(Named("btnKidLeft").ActiveSelf());

    // The arrows go round, and each kid brings their own drawings.
    chains = Chains();
    // With two kids, right goes from the new one round to the first, right again comes back, and
    // left reaches the first once more.
    Tap(Named("btnKidRight"));
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->FirstName(), first);
    EXPECT_EQ(FreeRow().size(), 1u);
    Tap(Named("btnKidRight"));
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->FirstName(), "Noé");
    EXPECT_TRUE(FreeRow().empty());
    Tap(Named("btnKidLeft"));
    EXPECT_EQ(AccountManager::Instance().CurrentKid()->FirstName(), first);
    ASSERT_TRUE(Settle());
    // Three switches need to bring at least one more chain, so switches that follow closely may
    // share one.
    EXPECT_GE(Chains(), chains + 1);
    EXPECT_EQ(CountEvent("Dashboard_ChangeCurrentKidWithWidget"), 3);
}

// The search finds a kid whatever the case, width or script of the name.
TEST_F(KidProfilesTest, TheSearchFoldsCaseInEveryScript) {
    GivenFamily({"Анна", "Émile", "ZOË", "Léa", "Tom"});
    Start();
    LogInThroughThePage();
    struct Case {
        std::string typed;
        std::vector<std::string> shown;
    };
    // "é" finds both Émile and Léa, so the search matches anywhere in a name, but not ZOË, so
    // accents still count. The full-width letters find Tom, and "x" must leave no row.
    const std::vector<Case> cases{
        {"анна", {"Анна"}},  {"АННА", {"Анна"}}, {"émile", {"Émile"}},        {"ÉMILE", {"Émile"}}, {"zoë", {"ZOË"}},
        {"é", {"Émile", "Léa"}}, {"tom", {"Tom"}}, {"ｔｏ", {"Tom"}}, {"x", {}},
    };
    for (const Case& c : cases) {
        Kids().txtSearchField->SetText(c.typed);
        Frames(1);
        std::vector<std::string> shown = RowNames();
        std::vector<std::string> expected = c.shown;
        // Both sides are sorted because the order of the rows is not what is checked here.
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << "\"" << c.typed << "\"";
    }
    Kids().txtSearchField->SetText("");
    Frames(1);
    // An empty search brings the rows back. At least five are asked for, as the list may hold more
    // kids than the five given.
    EXPECT_GE(RowNames().size(), 5u);
}

// A sync refresh while the rename popup is open (the kid list or the home
// widget rebuilt under it) neither closes it nor loses what the parent typed,
// and Save then renames the kid the popup was opened for.
TEST_F(KidProfilesTest, ARefreshWhileRenamingKeepsThePopupAndWhatIsTyped) {
    struct Case {
        const char* name;
        bool fromKidList;
        // How the refresh comes: a server answer, or a change of the drawings that syncs.
        bool serverAnswer;
        int framesBeforeRefresh;
    };
    // The frames before the refresh move it to different moments after the popup opened, from at
    // once to 20 frames later.
    const Case cases[] = {{"kid list, answer at once", true, true, 0},   {"kid list, answer later", true, true, 20},
                          {"kid list, drawing synced", true, false, 3},  {"widget, answer at once", false, true, 0},
                          {"widget, drawing synced", false, false, 10}};
    GivenFamily({"Léa", "Tom"});
    Start();
    LogInThroughThePage();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round gives a new name, Tom1 to Tom5, that still begins with "Tom". The next round
        // can therefore find the same kid by that beginning.
        const std::string newName = "Tom" + std::to_string(++round);
        if (c.fromKidList) {
            KidNameItem* row = nullptr;
            for (KidNameItem* item : Kids().lstKidItems) {
                if (item->Kid()->FirstName().rfind("Tom", 0) == 0) row = item;
            }
            ASSERT_NE(row, nullptr);
            Tap(*row->GetObject().FindChild("btnEditKidRow"));
        } else {
            Dashboard().SetCurrentMenu(nullptr);
            Wait(1);
            // The widget edits the current kid, so Tom is selected first. The chain this starts is
            // settled before the popup opens, so that the refresh under test is the one made
            // below.
            for (const auto& kid : AccountManager::Instance().ListKids(false)) {
                if (kid->FirstName().rfind("Tom", 0) == 0) KidLibrary::Instance().SelectKid(kid);
            }
            ASSERT_TRUE(Settle());
            Tap(Named("btnEditKid"));
            Wait(0.6);
            AnswerGate();
            Wait(1.5);
        }
        Wait(0.5);
        ASSERT_TRUE(Editor().IsShown());
        Editor().txtKidName->SetText(newName.substr(0, 4));
        Frames(c.framesBeforeRefresh);
        if (c.serverAnswer) {
            AccountManager::Instance().NotifyUserUpdate();
        } else {
            // The round number makes each added drawing a different one.
            KidLibrary::Instance().AddDrawing(KidLibrary::Shelf::Liberty, Record48(0, round));
        }
        ASSERT_TRUE(Settle());
        Wait(0.5);
        // Three things must survive the refresh: the editor's own state, its panel on screen and
        // the text in its field.
        EXPECT_TRUE(Editor().IsShown());
        EXPECT_TRUE(Named("panKidEditor").ActiveInHierarchy());
        EXPECT_EQ(Editor().txtKidName->Text(), newName.substr(0, 4));
        Editor().txtKidName->SetText(newName);
        Tap(Named("btnSaveKid"));
        // The row the list shows now takes the name at once, before any answer.
        if (c.fromKidList) EXPECT_NE(Row(newName), nullptr);
        Wait(0.5);
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Editor().IsShown());
        const auto names = KidNames();
        EXPECT_NE(std::find(names.begin(), names.end(), newName), names.end());
        bool renamedOnServer = false;
        for (const auto& kid : server.Kids("parent@example.org")) renamedOnServer = renamedOnServer || kid["firstName"] == newName;
        EXPECT_TRUE(renamedOnServer);
        // A widget round ends on the account page again, because the next round may look for its
        // kid in the list there.
        if (!c.fromKidList) {
            EXPECT_EQ(Widget().lblKid->text, newName);
            Dashboard().SetCurrentMenu(nullptr);
            Wait(1);
            OpenAccountPage();
        }
    }
}
