/*
 * Plays a five-triangle tutorial on the main scene twice, once left early and once finished, and
 * checks which drawings reach the tutorial row, the free row and the saved file.
 */
#include "MainSceneFixture.h"

#include "canvas/DessinController.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialController.h"

using Records = std::vector<std::string>;

class TutorialDrawingsTest : public MainSceneTest {
protected:
    // One step of five triangles in the first pot's colour, on the 48-cell grid.
    const TutoData tuto{"sun|8|6|0/0/1/2/3/4"};

    // Paints a triangle as the drawing input does: colour, then the observers.
    void PaintAsChild(int pIndex) {
        Triangle& triangle = Controller().grilleController->LastUsedGrille()->GetTriangleAt(pIndex);
        // Goes through the drawing controller instead of setting the colour on the triangle,
        // because the tutorial's progress hangs on the observers being told.
        Controller().dessinController->ChangeTriangles(ChangeCause::Paint, 0, {{&triangle, Color::Red()}}, false);
    }

    void StartTutorial() {
        Controller().ShowTutoSelectionScreen();
        Frames(1);
        Controller().StartTutorial(tuto);
        Frames(3);
        ASSERT_TRUE(Controller().tutorialController->IsInTutorial());
    }
};

TEST_F(TutorialDrawingsTest, AnUnfinishedTutorialIsDroppedAndAFinishedOneSavedInItsRow) {
    GivenDrawings({Record48(0, 5)});
    Start();
    StartTutorial();
    // Triangles 0 to 3 are painted and 4 is left, so going back finds the tutorial one short of
    // its end.
    for (int i = 0; i < 4; ++i) PaintAsChild(i);
    Controller().Back();
    Frames(1);
    EXPECT_TRUE(TutoRow().empty());
    EXPECT_FALSE(Controller().tutorialController->IsInTutorial());

    StartTutorial();
    for (int i = 0; i < 5; ++i) PaintAsChild(i);
    // No frame has run since the fifth triangle: the tutorial must end within that paint call.
    EXPECT_FALSE(Controller().tutorialController->IsInTutorial());
    Controller().Back();
    Frames(1);
    EXPECT_EQ(TutoRow(), Records{Record48(0, 5)});
    EXPECT_EQ(FreeRow(), Records{Record48(0, 5)}) << "the free row keeps its own drawing";
    ExpectFileMatchesScreen();
}
