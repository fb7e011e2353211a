/*
 * Checks that what is saved when a free drawing is left equals the picture that undo and redo left
 * on the grid. The tests feed finger strokes, tap the history buttons, then leave by the back
 * button and compare the first record of the home row with the grid's string. That string is read
 * before leaving, while the drawing is still on screen.
 */
#include <gtest/gtest.h>

#include "canvas/DessinController.h"
#include "canvas/Gouache.h"
#include "canvas/MenuInGame.h"
#include "library/DrawingRecord.h"
#include "library/MainSceneFixture.h"
#include "tutorials/TriangleClicks.h"

namespace {
// Free drawings in the main scene: strokes by finger, undo by tapping its button, then back home.
class UndoSavingTest : public MainSceneTest {
protected:
    void SetUp() override { Start(); }

    Vector2 ScreenPointOf(const Grille& pGrille, int pIndex) {
        const Vector2 world = TriangleClicks(platform, *scene).PointInside(pGrille, pIndex);
        return scene->MainCamera()->WorldToScreenPoint({world.x, world.y, 0});
    }

    // One finger over the triangles in order, then lifted.
    void Stroke(const Grille& pGrille, std::initializer_list<int> pIndices) {
        // The list must not be empty, as its first and last entries place the finger down and up.
        // The finger goes down on the first triangle and is fed a move to the same place before
        // going on.
        Input::FeedFingerDown(0, ScreenPointOf(pGrille, *pIndices.begin()));
        Frames(1);
        for (int index : pIndices) {
            Input::FeedFingerMove(0, ScreenPointOf(pGrille, index));
            Frames(1);
        }
        Input::FeedFingerUp(0, ScreenPointOf(pGrille, *(pIndices.end() - 1)));
        Frames(1);
    }

    void Undo() { Tap(Named("btnUndo")); }
    void Redo() { Tap(Named("btnRedo")); }

    // Leaves the drawing as the back button does and returns what the home row then shows first.
    std::string LeaveAndReadFirstRecord() {
        Tap(Named("btnBack"));
        Wait(1.0);
        const auto row = FreeRow();
        // An empty row gives an empty string, which lets a test tell that nothing was saved.
        return row.empty() ? std::string() : std::string(DrawingRecord::GridStringOf(row.front()));
    }
};
}  // namespace

TEST_F(UndoSavingTest, TheSavedRecordIsThePictureShownAfterUndoAndRedo) {
    struct Case {
        const char* name;
        int undos;
        int redos;
    };
    for (const Case& c : {Case{"one of two strokes undone", 1, 0}, Case{"both undone and one redone", 2, 1}, Case{"undone and redone", 1, 1}}) {
        Grille& grille = StartNewDrawing(48);
        Stroke(grille, {0, 2, 4, 6});
        const std::string afterFirst = grille.ToString();
        Stroke(grille, {20, 22, 24});
        const std::string afterBoth = grille.ToString();
        for (int i = 0; i < c.undos; ++i) Undo();
        for (int i = 0; i < c.redos; ++i) Redo();
        const std::string shown = grille.ToString();
        // The difference is the number of strokes still undone: 1 - 0 and 2 - 1 leave one, so only
        // the first stroke shows, while 1 - 1 leaves none.
        EXPECT_EQ(shown, c.undos - c.redos == 1 ? afterFirst : afterBoth) << c.name;
        EXPECT_EQ(LeaveAndReadFirstRecord(), shown) << c.name;
        ExpectFileMatchesScreen();
    }
}

TEST_F(UndoSavingTest, ADrawingUndoneToBlankIsNotSavedAsNoBlankDrawingIs) {
    Grille& grille = StartNewDrawing(48);
    Stroke(grille, {0, 2, 4});
    Undo();
    EXPECT_EQ(grille.GetNbTrianglesOfColor(Color::White()), grille.Count());
    EXPECT_EQ(LeaveAndReadFirstRecord(), "");
}

TEST_F(UndoSavingTest, RubbingOutIsAStepAndItsUndoPaintsTheTrianglesBack) {
    Grille& grille = StartNewDrawing(48);
    Stroke(grille, {0, 2, 4, 6});
    const std::string painted = grille.ToString();
    Input::FeedKey(KeyCode::Space, true);
    Stroke(grille, {2, 4});
    Input::FeedKey(KeyCode::Space, false);
    Frames(1);
    // Stops here if stroking with Space held changed nothing, because the undo would then take
    // back the painted stroke instead.
    ASSERT_NE(grille.ToString(), painted);
    Undo();
    EXPECT_EQ(grille.ToString(), painted);
    EXPECT_EQ(LeaveAndReadFirstRecord(), painted);
}

TEST_F(UndoSavingTest, EditingASavedDrawingUndoesBackToThePictureItOpenedWith) {
    GivenDrawings({Record48(0, 5)});
    Start();
    EditFreeDrawing(0);
    Grille& grille = *Controller().grilleController->LastUsedGrille();
    const std::string opened = grille.ToString();
    Controller().menuInGame->GetGouacheAt(4).Select(false);
    Stroke(grille, {30, 32});
    Stroke(grille, {0, 1, 2});
    Undo();
    Undo();
    // Two strokes make two steps, so nothing is left to undo: opening the saved drawing is no step
    // of its own.
    EXPECT_FALSE(Controller().dessinController->CanUndo());
    EXPECT_EQ(grille.ToString(), opened);
    EXPECT_EQ(LeaveAndReadFirstRecord(), opened);
    ExpectFileMatchesScreen();
}
