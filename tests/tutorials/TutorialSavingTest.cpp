/*
 * Checks what leaving a tutorial does to the saved rows. Each test starts the tutorial through the
 * controller, paints by clicking triangles, goes back, and after two more frames compares the rows
 * with what was painted.
 */
#include <gtest/gtest.h>

#include "library/MainSceneFixture.h"
#include "tutorials/TriangleClicks.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialController.h"

namespace {

// The main scene, with a tutorial started from the screen flow as a tap in the menu does.
class TutorialSavingTest : public MainSceneTest {
protected:
    const TutoData tuto{"t|8|6|0/0/1/2/3|4/4/5"};

    void SetUp() override { Start(); }

    // Goes through the selection screen first, with two frames after each step. The result refers
    // to the controller's own grid, so later clicks show in it.
    Grille& StartTutorial() {
        Controller().ShowTutoSelectionScreen();
        Frames(2);
        Controller().StartTutorial(tuto);
        Frames(2);
        return *Controller().grilleController->LastUsedGrille();
    }

    void Click(Grille& pGrille, int pIndex) { TriangleClicks(platform, *scene).Click(pGrille, pIndex); }
};

}  // namespace

TEST_F(TutorialSavingTest, LeavingBeforeTheEndSavesNothing) {
    Grille& grille = StartTutorial();
    // Index 5 is left out. The next test shows that clicking it too ends the tutorial.
    for (int index : {0, 1, 2, 3, 4}) Click(grille, index);
    EXPECT_TRUE(Controller().tutorialController->IsInTutorial());
    Controller().Back();
    Frames(2);
    EXPECT_TRUE(TutoRow().empty());
    EXPECT_FALSE(Controller().tutorialController->IsInTutorial());
    for (Triangle* triangle : grille) EXPECT_TRUE(triangle->IsTriangleEnabled());
}

TEST_F(TutorialSavingTest, LeavingAfterTheEndSavesThePictureIntoTheTutorialRow) {
    Grille& grille = StartTutorial();
    for (int index : {0, 1, 2, 3, 4, 5}) Click(grille, index);
    EXPECT_FALSE(Controller().tutorialController->IsInTutorial());
    // Free painting after the stars is part of the saved picture.
    Click(grille, 40);
    // Read before going back, so the row is compared with the picture as it was left.
    const std::string picture = grille.ToString();
    Controller().Back();
    Frames(2);
    ASSERT_EQ(TutoRow().size(), 1u);
    EXPECT_EQ(TutoRow().front(), "0|" + picture);
    EXPECT_TRUE(FreeRow().empty());
    ExpectFileMatchesScreen();
}
