/*
 * Tests the two rows of the home screen, free drawings and tutorial drawings, against the saved
 * file. Each test stores records, starts the scene, acts through buttons or controllers, and
 * compares the cards shown with the lists on disk. The two may differ on purpose: unreadable
 * records stay in the file without a card, and a long row builds cards only near the visible part.
 * A restart is played by dropping the scene and resetting the account manager before starting
 * again.
 */
#include "MainSceneFixture.h"

#include "account/AppSettings.h"
#include "engine/Log.h"
#include "library/DrawingRecord.h"
#include "library/NewDrawingButton.h"
#include "library/NewTutoButton.h"
#include "library/ThumbnailCache.h"
#include "engine/ui/ScrollView.h"
#include "tutorials/MenuTutorials.h"
#include "ui/TriggerAnimator.h"

using Records = std::vector<std::string>;

namespace {
template <typename T>
int CountIn(Object& pRow) {
    // Looks at direct children only, and skips destroyed ones because they can still be in the
    // list.
    int count = 0;
    for (const auto& child : pRow.Children()) count += !child->IsDestroyed() && child->GetComponent<T>() ? 1 : 0;
    return count;
}

}  // namespace

// Legacy48 cuts the leading "0|" from a current record. Two characters are enough because the edit
// count passed is always the single digit 0, and 99 fields become 98.
class HomeRowsTest : public MainSceneTest {
protected:
    // The bare grid string an older version saved: 98 fields for the 48-cell grid.
    static std::string Legacy48(int pRed) { return Record48(0, pRed).substr(2); }
};

TEST_F(HomeRowsTest, ShortRowsAreFilledWithNewButtonsUpToTheScreenCount) {
    struct Case {
        int width, height, drawings, expectedExtra;
    };
    // Besides its own button, a row has room for three cards at 1600 x 900 and two at 1200 x 900.
    // Drawings use up that room first: two drawings on the wide screen leave one extra button,
    // five leave none.
    for (const Case& c : {Case{1600, 900, 0, 3}, Case{1200, 900, 0, 2}, Case{1600, 900, 2, 1}, Case{1600, 900, 5, 0}}) {
        Records drawings;
        for (int i = 0; i < c.drawings; ++i) drawings.push_back(Record48(0, 4 + i));
        GivenDrawings(drawings);
        Start(c.width, c.height);
        Object& row = *Home().LibertyContentParent;
        EXPECT_EQ(CountIn<NewDrawingButton>(row), 1 + c.expectedExtra) << c.width << "x" << c.height << ", " << c.drawings;
        EXPECT_EQ(CountIn<DrawingItem>(row), c.drawings);
        EXPECT_NE(row.GetChild(0)->GetComponent<NewDrawingButton>(), nullptr) << "the row begins with its button";
        // The tutorial row is empty in each case, so it shows its own button plus the full three
        // or two extras.
        EXPECT_EQ(CountIn<NewTutoButton>(*Home().TutoContentParent), c.width == 1600 ? 4 : 3);
        scene.reset();
        AccountManager::ResetForTests();
    }
}

TEST_F(HomeRowsTest, AFreshDrawingShowsRightAfterTheRowButton) {
    GivenDrawings({Record48(0, 8)});
    Start();
    Paint(StartNewDrawing(), 4);
    Controller().Back();
    Frames(1);
    Object& row = *Home().LibertyContentParent;
    std::vector<Object*> shown;
    // Destroyed cards are passed over so that the positions checked below are those on screen.
    for (const auto& child : row.Children()) {
        if (!child->IsDestroyed()) shown.push_back(child.get());
    }
    ASSERT_GE(shown.size(), 3u);
    EXPECT_NE(shown[0]->GetComponent<NewDrawingButton>(), nullptr);
    EXPECT_EQ(shown[1]->GetComponent<DrawingItem>()->ChaineData(), Record48(0, 4));
    EXPECT_EQ(shown[2]->GetComponent<DrawingItem>()->ChaineData(), Record48(0, 8));
}

TEST_F(HomeRowsTest, OlderFreeDrawingsGetAnEditCountOnceAndTutorialDrawingsNever) {
    // A tutorial grid of another size: 43 fields, still never prefixed.
    std::string oddTutorial = "0|5|4";
    for (int i = 0; i < 40; ++i) oddTutorial += i < 6 ? "|0,0,1" : "|1,1,1";
    // Mixes bare records with one that already has a count of 2, which must come through
    // unchanged.
    GivenDrawings({Legacy48(4), Record48(2, 5), Legacy48(6), Legacy48(7)}, {oddTutorial});
    Start();
    const Records migrated{Record48(0, 4), Record48(2, 5), Record48(0, 6), Record48(0, 7)};
    EXPECT_EQ(FreeRow(), migrated);
    // 99 is one count, width, height and 96 colours; 100 would mean a record had been prefixed
    // twice.
    for (const std::string& record : FreeRow()) EXPECT_EQ(DrawingRecord::FieldCount(record), 99);
    ExpectFileMatchesScreen();
    EXPECT_EQ(SavedFile()->currentKid->state->TutoList, Records{oddTutorial});

    // The next start finds nothing left to migrate.
    scene.reset();
    AccountManager::ResetForTests();
    Start();
    EXPECT_EQ(FreeRow(), migrated);
    ExpectFileMatchesScreen();
}

TEST_F(HomeRowsTest, ARecordThatDoesNotReadIsLeftOutButNeverLost) {
    // Four fields with a count that is no number: it neither reads nor matches an older field
    // count.
    const std::string damaged = "x|8|6|1,0,0";
    GivenDrawings({Record48(0, 4), damaged});
    LogCapture log;
    Start();
    EXPECT_EQ(FreeRow(), Records{Record48(0, 4)});
    EXPECT_TRUE(log.Contains("a saved drawing is left out of the row"));
    // One readable drawing takes one of three places, so two extra buttons remain; counting the
    // damaged record would leave only one.
    EXPECT_EQ(CountIn<NewDrawingButton>(*Home().LibertyContentParent), 1 + 2) << "it takes no place in the row";

    Paint(StartNewDrawing(), 5);
    Controller().Back();
    Frames(1);
    EXPECT_EQ(FreeRow(), (Records{Record48(0, 5), Record48(0, 4)}));
    auto saved = SavedFile();
    // Its field count is no older one's: it is not prefixed, at this start or any later.
    EXPECT_EQ(saved->currentKid->state->LibertyList, (Records{Record48(0, 5), Record48(0, 4), damaged}));
}

TEST_F(HomeRowsTest, OneSeasonalLogoShowsChristmasFirstThenEasterThenHalloween) {
    struct Case {
        bool christmas, easter, halloween;
        const char* shown;
    };
    // Each case drops the strongest flag still set, so the next logo in the order has to take
    // over.
    for (const Case& c : {Case{true, true, true, "logoNoel"}, Case{false, true, true, "logoEaster"},
                          Case{false, false, true, "logoHalloween"}, Case{false, false, false, "logoNormal"}}) {
        AppSettings::isChristmas = c.christmas;
        AppSettings::isEaster = c.easter;
        AppSettings::isHalloween = c.halloween;
        Start();
        ASSERT_NE(Home().ShownLogo(), nullptr);
        EXPECT_EQ(Home().ShownLogo()->name, c.shown);
        scene.reset();
        AccountManager::ResetForTests();
    }
    // These flags are static and outlive the scene; left on, they would change the logo in later
    // tests.
    AppSettings::isChristmas = AppSettings::isEaster = AppSettings::isHalloween = false;
}

TEST_F(HomeRowsTest, TheEasterLogoDancesEachTimeHomeShows) {
    AppSettings::isEaster = true;
    Start();
    Controller().PrepareNewDrawing();
    Controller().Back();
    Controller().PrepareNewDrawing();
    Controller().Back();
    // Cleared before the assertions, since a failing ASSERT leaves the test at once and would keep
    // the flag set.
    AppSettings::isEaster = false;
    const auto& triggers = Home().logoEaster->GetComponent<TriggerAnimator>()->Triggered();
    // Home shows three times: at the start and after each of the two returns.
    ASSERT_EQ(triggers.size(), 3u);
    // Any of the three dances is accepted, because the test does not fix which one is picked.
    for (const std::string& trigger : triggers) {
        EXPECT_TRUE(trigger == "AnimPaque0" || trigger == "AnimPaque1" || trigger == "AnimPaque2") << trigger;
    }
}

TEST_F(HomeRowsTest, TheRowButtonsOpenTheirScreensWithAClick) {
    Start();
    // Drops the events of the start, so that the list compared below holds just the tap's click.
    platform.Music().lstEvents.clear();
    Tap(*Home().LibertyContentParent->GetChild(0));
    EXPECT_TRUE(Controller().menuNouveau->GetObject().ActiveSelf());
    EXPECT_FALSE(Home().GetObject().ActiveSelf());
    EXPECT_FALSE(Home().panDashboard->ActiveSelf());
    EXPECT_EQ(platform.Music().lstEvents, std::vector<std::string>{"UI_Clic"});
    Controller().Back();
    Frames(1);
    EXPECT_TRUE(Home().panDashboard->ActiveSelf());

    Tap(*Home().TutoContentParent->GetChild(0));
    EXPECT_TRUE(Controller().menuTutorials->GetObject().ActiveSelf());
    EXPECT_TRUE(Controller().btnBack->ActiveSelf());
}

// A thousand drawings: only the cards around the screen exist, the row still
// scrolls to its last drawing (recycling the cards), the thumbnails kept stay
// bounded, and the lists remain the truth.
TEST_F(HomeRowsTest, ALongRowBuildsOnlyTheCardsAroundTheScreen) {
    Records many;
    // The edit count i makes each record unique, while the red triangles run from 4 to 93 and stay
    // within the grid's 96.
    for (int i = 0; i < 1000; ++i) many.push_back(Record48(i, 4 + i % 90));
    GivenDrawings(many);
    Start();
    Wait(1.0);  // the current-kid widget scrolls the rows home once after the start
    Object& row = *Home().LibertyContentParent;
    const int fitting = Home().fittingCount;
    EXPECT_EQ(FreeRow(), many);
    // The bound depends on how many cards fit the screen, not on the thousand records.
    EXPECT_LE(CountIn<DrawingItem>(row), 3 * fitting);
    EXPECT_EQ(MenuAccueuil::ItemsOf(row).front()->ChaineData(), many.front());
    EXPECT_LE(ThumbnailCache::Size(), ThumbnailCache::capacity);

    auto* view = row.GetComponentInParent<ScrollView>();
    for (float at : {0.5f, 1.0f}) {
        // 0.5 is the middle of the row and 1 its end; the frames after it let the cards be rebuilt
        // around the new position.
        view->SetHorizontalNormalizedPosition(at);
        Frames(2);
        EXPECT_LE(CountIn<DrawingItem>(row), 3 * fitting) << at;
    }
    EXPECT_EQ(MenuAccueuil::ItemsOf(row).back()->ChaineData(), many.back());
    // The right arrow is gone at the end, the left one pages back.
    EXPECT_FALSE(row.Parent()->Parent()->FindChild("btnRight")->ActiveSelf());
    const float before = row.localPosition.x;
    Tap(*row.Parent()->Parent()->FindChild("btnLeft"));
    Wait(1.0);
    // The content moves right to bring earlier drawings into view, so a larger x means the row
    // paged back.
    EXPECT_GT(row.localPosition.x, before);

    // A drawing tapped far along the row is the one managed and edited.
    DrawingItem* far = MenuAccueuil::ItemsOf(row).back();
    far->OnClick();
    Frames(2);
    Manage().EditDrawing();
    Frames(2);
    Controller().Back();
    Frames(2);
    // The last record has index 999 and 4 + 999 % 90 = 13 red triangles. Editing raises its count
    // from 999 to 1000 and moves it to the front; the length stays 1000 because the old entry is
    // replaced.
    EXPECT_EQ(FreeRow().front(), Record48(1000, 4 + 999 % 90));
    EXPECT_EQ(FreeRow().size(), 1000u);
    EXPECT_EQ(SavedFile()->currentKid->state->LibertyList, FreeRow());
}

// An unreadable record keeps its place among the others when new and edited
// drawings are written back.
TEST_F(HomeRowsTest, AnUnreadableRecordKeepsItsPlaceOnWriteBack) {
    const std::string damaged = "abc";
    GivenDrawings({Record48(0, 4), damaged, Record48(0, 5)});
    Start();
    EXPECT_EQ(FreeRow(), (Records{Record48(0, 4), Record48(0, 5)}));
    Paint(StartNewDrawing(), 6);
    Controller().Back();
    Frames(1);
    EXPECT_EQ(SavedFile()->currentKid->state->LibertyList, (Records{Record48(0, 6), Record48(0, 4), damaged, Record48(0, 5)}));
    // The index counts the cards shown, not the saved records: the row is now 6, 4, 5 red
    // triangles, so 1 is the drawing with 4. It moves to the front with a count of 1, and the
    // damaged record stays right before the drawing with 5.
    EditFreeDrawing(1);
    Controller().Back();
    Frames(1);
    EXPECT_EQ(SavedFile()->currentKid->state->LibertyList, (Records{Record48(1, 4), Record48(0, 6), damaged, Record48(0, 5)}));
    // Starts go by and it stays as it is.
    scene.reset();
    AccountManager::ResetForTests();
    Start();
    // Index 2 is where the last write left it, so both its text and its place survive the restart.
    EXPECT_EQ(SavedFile()->currentKid->state->LibertyList[2], damaged);
}
