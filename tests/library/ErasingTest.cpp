/*
 * Checks rubbing out: a click on a painted triangle with an erase key held turns it white in a
 * free drawing, but not in a tutorial. The tests paint through simulated clicks, clear the
 * recorded music events, then erase, so that the events left belong to the erasing alone. A
 * colour's music layer must stop only when its last triangle goes.
 */
#include "MainSceneFixture.h"

#include <algorithm>

#include "canvas/DessinController.h"
#include "library/DrawingRecord.h"
#include "tutorials/TriangleClicks.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialController.h"

namespace {

class ErasingTest : public MainSceneTest {
protected:
    // Built anew for each use because it refers to the current scene, which a test may replace
    // midway.
    TriangleClicks Clicks() { return TriangleClicks(platform, *scene); }

    // The key goes down before the click and up after it, so the whole click sees it held. The
    // last frame lets the release be processed before the next step.
    void ClickHolding(KeyCode pKey, Grille& pGrille, int pIndex) {
        Input::FeedKey(pKey, true);
        Clicks().Click(pGrille, pIndex);
        Input::FeedKey(pKey, false);
        Frames(1);
    }

    int LayersSwitchedOff() {
        const auto& events = platform.Music().lstEvents;
        // The size test comes first because size() - 4 would wrap around on a shorter name.
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const std::string& pEvent) {
            return pEvent.size() > 4 && pEvent.compare(pEvent.size() - 4, 4, "_Off") == 0;
        }));
    }
};

}  // namespace

TEST_F(ErasingTest, EachEraseKeyRubsOutInAFreeDrawingAndTheSaveKeepsIt) {
    for (KeyCode key : {KeyCode::Space, KeyCode::LeftControl, KeyCode::LeftCommand}) {
        Start();
        Grille& grille = StartNewDrawing();
        // Five triangles are painted and one is erased, so four still hold the colour and its
        // layer has to stay on.
        for (int index : {0, 1, 2, 3, 4}) Clicks().Click(grille, index);
        const Color painted = grille.GetTriangleAt(4).GetColor();
        ASSERT_FALSE(painted == Color::White());
        platform.Music().lstEvents.clear();

        ClickHolding(key, grille, 4);
        Wait(0.5);
        EXPECT_TRUE(grille.GetTriangleAt(4).GetColor() == Color::White()) << static_cast<int>(key);
        EXPECT_TRUE(grille.GetTriangleAt(3).GetColor() == painted) << static_cast<int>(key);
        // The colour is still on the grid: its music plays on.
        EXPECT_EQ(LayersSwitchedOff(), 0);

        Controller().Back();
        Frames(1);
        // Newest first: each key's drawing joins the front of the row.
        ASSERT_FALSE(FreeRow().empty());
        EXPECT_EQ(FreeRow().front(), DrawingRecord::NewRecord(grille.ToString()));
        // The scene and the account state are dropped so that the next key begins with a fresh
        // start of the app.
        scene.reset();
        AccountManager::ResetForTests();
    }
}

TEST_F(ErasingTest, RubbingOutTheLastTriangleOfAColourStopsItsMusic) {
    Start();
    Grille& grille = StartNewDrawing();
    Clicks().Click(grille, 7);
    platform.Music().lstEvents.clear();
    ClickHolding(KeyCode::Space, grille, 7);
    EXPECT_TRUE(grille.GetTriangleAt(7).GetColor() == Color::White());
    EXPECT_EQ(LayersSwitchedOff(), 1);
    // Rubbing out white does nothing at all.
    platform.Music().lstEvents.clear();
    // The triangle is already white here, so even a stray event would mean the erase had run
    // again.
    ClickHolding(KeyCode::Space, grille, 7);
    EXPECT_TRUE(platform.Music().lstEvents.empty());
}

TEST_F(ErasingTest, ATutorialsStepsAreNotRubbedOut) {
    Start();
    Controller().ShowTutoSelectionScreen();
    Frames(1);
    Controller().StartTutorial(TutoData("sun|8|6|0/0/1/2/3/4|1/5"));
    Frames(3);
    ASSERT_TRUE(Controller().tutorialController->IsInTutorial());
    Grille& grille = *Controller().grilleController->LastUsedGrille();
    Clicks().Click(grille, 0);
    const Color painted = grille.GetTriangleAt(0).GetColor();
    // Without this check the test could pass on a triangle that was never painted.
    ASSERT_FALSE(painted == Color::White());
    ClickHolding(KeyCode::Space, grille, 0);
    EXPECT_TRUE(grille.GetTriangleAt(0).GetColor() == painted);
}
