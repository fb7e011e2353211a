/*
 * Follows drawings from the canvas to home and on to the data file: creating, editing, deleting,
 * leaving with the back key, and a save that fails. Most tests seed the lists, start the scene,
 * act through the menus, then compare the records home shows with those read back from
 * DataFile.xml. Records are compared as whole strings, with the number of red triangles telling
 * one drawing from another and the first field showing how often it was edited. Frames must run
 * after each action before home is read.
 */
#include "MainSceneFixture.h"

#include <algorithm>

#include "account/GoogleAnalyticsSingleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "library/DrawingRecord.h"

using Records = std::vector<std::string>;

// Three coloured triangles are one too few, so leaving drops the drawing and both home and the
// file stay empty. With four, the new record starts at an edit count of 0.
TEST_F(MainSceneTest, ANewDrawingIsSavedOnlyFromFourColouredTriangles) {
    Start();
    Grille& three = StartNewDrawing();
    Paint(three, 3);
    Controller().Back();
    Frames(1);
    EXPECT_TRUE(FreeRow().empty());
    ExpectFileMatchesScreen();

    Grille& four = StartNewDrawing();
    Paint(four, 4);
    Controller().Back();
    Frames(1);
    ASSERT_EQ(FreeRow(), Records{Record48(0, 4)});
    // The edit count, the two sizes and 2 * 48 = 96 colours make 99 fields.
    EXPECT_EQ(DrawingRecord::FieldCount(FreeRow().front()), 99);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check.
    EXPECT_EQ(FreeRow().front().rfind("0|8|6|", 0), 0u);
    ExpectFileMatchesScreen();
}

// Nothing is painted: opening the editor and leaving is enough to raise the count. The drawing
// with 7 red triangles moves from index 2 to 0, with the other two behind it in their old order,
// and a second edit takes it from 1 to 2 without adding a record.
TEST_F(MainSceneTest, AnEditIsSavedOnEveryExitWithItsCountRaisedAndGoesToTheFront) {
    GivenDrawings({Record48(0, 5), Record48(0, 6), Record48(0, 7)});
    Start();
    EditFreeDrawing(2);
    Controller().Back();
    Frames(1);
    EXPECT_EQ(FreeRow(), (Records{Record48(1, 7), Record48(0, 5), Record48(0, 6)}));
    ExpectFileMatchesScreen();

    EditFreeDrawing(0);
    Controller().Back();
    Frames(1);
    EXPECT_EQ(FreeRow().front(), Record48(2, 7));
    EXPECT_EQ(FreeRow().size(), 3u);
    ExpectFileMatchesScreen();
}

TEST_F(MainSceneTest, SavingFlagsTheKidForTheServerAndStaysLocalWhenLoggedOut) {
    Start();
    Paint(StartNewDrawing(), 6);
    Controller().Back();
    Frames(1);
    auto saved = SavedFile();
    ASSERT_TRUE(saved && saved->currentKid);
    // A new kid stays a creation; the server hears of it with the next chain.
    EXPECT_EQ(saved->currentKid->FlagUpdate(), KidFlagUpdate::STATE_CREATE);
    EXPECT_EQ(saved->currentKid->state->LibertyList.size(), 1u);
}

// All three records have the same text, so a deletion that searched by text alone could hit the
// wrong row or remove both twins.
TEST_F(MainSceneTest, DeletingRemovesOneOfTwoEqualDrawingsAndOnlyFromItsRow) {
    const std::string same = Record48(0, 9);
    GivenDrawings({same, same}, {same});
    Start();
    ASSERT_EQ(FreeRow().size(), 2u);

    // The tutorial drawing goes; the equal free drawings stay.
    MenuAccueuil::ItemsOf(*Home().TutoContentParent).at(0)->OnClick();
    Frames(1);
    Manage().DeleteDrawing();
    // Outlasts the delete animation, after which the record leaves the list.
    Wait(1.0);
    EXPECT_TRUE(TutoRow().empty());
    EXPECT_EQ(FreeRow(), (Records{same, same}));
    ExpectFileMatchesScreen();

    MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(1)->OnClick();
    Frames(1);
    Manage().DeleteDrawing();
    Wait(1.0);
    EXPECT_EQ(FreeRow(), Records{same});
    ExpectFileMatchesScreen();
}

TEST_F(MainSceneTest, AfterADeletionHomeShowsBothRowsFromTheStartWithoutBackButton) {
    std::vector<std::string> many;
    for (int i = 0; i < 8; ++i) many.push_back(Record48(0, 4 + i));
    GivenDrawings(many, many);
    std::vector<std::string> events;
    // The listener writes to a local vector by reference, so it has to be removed before the test
    // ends.
    GoogleAnalyticsSingleton::Instance().SetListener([&](bool, const std::string& pName) { events.push_back(pName); });
    Start();
    auto* freeView = Home().LibertyContentParent->GetComponentInParent<ScrollView>();
    auto* tutoView = Home().TutoContentParent->GetComponentInParent<ScrollView>();
    // Both rows are moved away from their start, so the zero positions checked below can only come
    // from the return to home.
    freeView->SetHorizontalNormalizedPosition(1.0f);
    tutoView->SetHorizontalNormalizedPosition(0.6f);
    Frames(1);

    MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(6)->OnClick();
    Frames(1);
    EXPECT_TRUE(Controller().btnBack->ActiveSelf());
    Manage().DeleteDrawing();
    // At 0.7 s the record is still there, at 0.9 s it is gone: the removal falls between the two
    // waits.
    Wait(0.7);
    EXPECT_EQ(FreeRow().size(), 8u) << "the delete animation plays first";
    Wait(0.2);
    EXPECT_EQ(FreeRow().size(), 7u);
    EXPECT_TRUE(Home().GetObject().ActiveSelf());
    EXPECT_FALSE(Controller().btnBack->ActiveSelf());
    EXPECT_NEAR(freeView->HorizontalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NEAR(tutoView->HorizontalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "DeleteDrawing"), 1);
    // A deletion must not be reported as an edit, although both start from the manage screen.
    EXPECT_EQ(std::count(events.begin(), events.end(), "EditDrawing"), 0);
    EXPECT_NE(std::find(platform.Music().lstEvents.begin(), platform.Music().lstEvents.end(), "UI_Trash"), platform.Music().lstEvents.end());
    ExpectFileMatchesScreen();
    GoogleAnalyticsSingleton::Instance().SetListener(nullptr);
}

TEST_F(MainSceneTest, TheBackKeyOnHomeOnlyPlaysItsSound) {
    GivenDrawings({Record48(0, 5)});
    Start();
    const auto before = FreeRow();
    // Drops the sounds of the start, so the exact comparison below sees the back key's sound
    // alone.
    platform.Music().lstEvents.clear();
    Input::FeedKey(KeyCode::Escape, true);
    Frames(1);
    Input::FeedKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_EQ(platform.Music().lstEvents, std::vector<std::string>{"UI_HomeButton"});
    EXPECT_EQ(FreeRow(), before);
    EXPECT_TRUE(Home().GetObject().ActiveSelf());
    EXPECT_FALSE(Controller().btnBack->ActiveSelf());
    // No back action may be left behind on home, or a later press would run it.
    EXPECT_TRUE(Controller().OnBack.empty());
}

TEST_F(MainSceneTest, TheBackKeyLeavesADrawingLikeTheButton) {
    Start();
    Paint(StartNewDrawing(), 5);
    Input::FeedKey(KeyCode::Escape, true);
    Frames(1);
    Input::FeedKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_EQ(FreeRow(), Records{Record48(0, 5)});
    EXPECT_TRUE(Home().GetObject().ActiveSelf());
    ExpectFileMatchesScreen();
}

// Rebuilding the rows during an edit must not lose the drawing being edited: its record stays
// readable, and leaving still saves it at the front with its count raised from 0 to 1.
TEST_F(MainSceneTest, AnEditSurvivesARebuildOfTheRows) {
    GivenDrawings({Record48(0, 5), Record48(0, 6)});
    Start();
    EditFreeDrawing(1);
    // A kid update from elsewhere rebuilds the rows meanwhile.
    Home().RefreshDrawingList();
    Frames(2);
    ASSERT_NE(Manage().CurrentDrawing(), nullptr);
    EXPECT_EQ(Manage().CurrentDrawing()->ChaineData(), Record48(0, 6));
    Controller().Back();
    Frames(1);
    EXPECT_EQ(FreeRow(), (Records{Record48(1, 6), Record48(0, 5)}));
    ExpectFileMatchesScreen();
}

// A drawing that cannot be written stays on home for this run, and home shows
// the parent a sign that leads where the padlock leads.
TEST_F(MainSceneTest, AFailedSaveShowsTheParentsSignOnHome) {
    Start();
    // The sign starts hidden, so the search has to include inactive objects.
    Object& sign = *scene->Find("btnStorageNotice", true);
    EXPECT_FALSE(sign.ActiveSelf());
    // A directory under the temporary file's name cannot be opened for writing, which makes the
    // save fail.
    std::filesystem::create_directory(platform.DataFolder() / "DataFile.xml.tmp");
    Paint(StartNewDrawing(), 6);
    Controller().Back();
    // The file is written off the main thread: the frame after its failure shows the sign.
    AccountManager::Instance().WaitForSaves();
    Frames(2);
    EXPECT_EQ(FreeRow().size(), 1u);
    ASSERT_TRUE(sign.ActiveInHierarchy());
    int padlockTaps = 0;
    // Counts clicks on the padlock's own button, to show that tapping the sign sets it off exactly
    // once.
    Named("btnParents").GetComponent<Button>()->AddListener([&padlockTaps] { ++padlockTaps; });
    Tap(sign);
    EXPECT_EQ(padlockTaps, 1);

    // The next save writes the waiting drawing too, and the sign goes.
    std::filesystem::remove(platform.DataFolder() / "DataFile.xml.tmp");
    Paint(StartNewDrawing(), 7);
    Controller().Back();
    AccountManager::Instance().WaitForSaves();
    Frames(2);
    EXPECT_FALSE(sign.ActiveSelf());
    // The drawing with 6 triangles stayed in memory after its failed save and is written together
    // with the one with 7.
    EXPECT_EQ(SavedFile()->currentKid->state->LibertyList.size(), 2u);
}
