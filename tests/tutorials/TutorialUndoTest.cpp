/*
 * Plays a short tutorial with simulated strokes and taps on the undo and redo buttons, and checks
 * that the history and the step's progress stay in agreement. Painting a triangle takes it off the
 * player's remaining list, undo puts it back and redo takes it off again. When the list runs empty
 * the next step starts, and strokes from before that moment can no longer be undone. Each test
 * builds its own UndoTutorial, which starts the tutorial and runs one frame before any input.
 */
#include <gtest/gtest.h>

#include "account/AccountManager.h"
#include "canvas/GouachePalette.h"
#include "canvas/HistoryButtons.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "tutorials/TutorialSceneFixture.h"

namespace {
// Step 1 paints triangles 0 to 3 with the first pot, step 2 triangles 4 and 5 with the fifth.
const TutoData kTwoSteps{"t|8|6|0/0/1/2/3|4/4/5"};

struct UndoTutorial : TutorialSceneFixture {
    explicit UndoTutorial(const TutoData& pTuto = kTwoSteps) {
        AccountManager::Instance().SetSound(true);
        Start(pTuto);
        Frames(1);
    }

    void TapButton(Button& pButton) {
        // ScreenRect is already in screen coordinates, so no camera conversion is needed as it is
        // for a triangle. Press and release each get a frame of their own.
        const Vector2 at = RectLayout::ScreenRect(pButton.GetObject()).Center();
        Input::FeedMouseMove(at);
        Input::FeedMouseButton(true);
        Frames(1);
        Input::FeedMouseButton(false);
        Frames(1);
    }
    void Undo() { TapButton(*screen.btnUndo); }
    void Redo() { TapButton(*screen.btnRedo); }

    bool Lit(int pIndex) const { return TriangleAt(pIndex).GetColor() == TutorialController::litColor; }
    // Pots count from 0 here, so the first pot is 0 and the fifth is 4, as in the tutorial's text.
    bool PaintedWith(int pIndex, int pPot) const { return TriangleAt(pIndex).GetColor() == GouachePalette::At(pPot).color; }
    // Adds up the events of all five music layers, for example Mus_Layer1_On to Mus_Layer5_On, so
    // a test needn't know which layer a stroke starts.
    int LayerEvents(const char* pSuffix) {
        int count = 0;
        for (int layer = 1; layer <= 5; ++layer) count += CountEvent("Mus_Layer" + std::to_string(layer) + pSuffix);
        return count;
    }
};
}  // namespace

TEST(TutorialUndo, UndoTakesAStrokeOfTheStepBackAndTheStepWaitsForItAgain) {
    UndoTutorial tutorial;
    tutorial.Paint(0);
    tutorial.Paint(1);
    tutorial.Undo();
    EXPECT_TRUE(tutorial.Lit(1));
    EXPECT_TRUE(tutorial.PaintedWith(0, 0));
    EXPECT_EQ(tutorial.LayerEvents("_On"), 1) << "the lit cells are paper: undoing down to them starts no layer";

    // The last two of the step's triangles no longer finish it: the undone one is missing.
    tutorial.Paint(2);
    tutorial.Paint(3);
    EXPECT_EQ(tutorial.player->indexCurrentStep, 0);
    // Triangles 0, 2 and 3 are painted and 1 was undone, so it alone keeps step 0 open.
    EXPECT_EQ(tutorial.player->lstTrianglesRemaining, std::vector<int32_t>{1});
    // Redo is gone with the new strokes; painting it again finishes the step.
    EXPECT_FALSE(tutorial.screen.dessinController->CanRedo());
    tutorial.Paint(1);
    EXPECT_EQ(tutorial.player->indexCurrentStep, 1);
}

TEST(TutorialUndo, RedoCountsForTheStepAsPaintingDoes) {
    UndoTutorial tutorial;
    for (int index : {0, 1, 2}) tutorial.Paint(index);
    tutorial.Undo();
    tutorial.Undo();
    // Painting 0, 1 and 2 left only 3. The two undos give back 2 and 1, which makes three, and the
    // two redos take them off again.
    EXPECT_EQ(tutorial.player->lstTrianglesRemaining.size(), 3u);
    tutorial.Redo();
    tutorial.Redo();
    EXPECT_EQ(tutorial.player->lstTrianglesRemaining, std::vector<int32_t>{3});
    tutorial.Paint(3);
    EXPECT_EQ(tutorial.player->indexCurrentStep, 1);
}

TEST(TutorialUndo, UndoNeverGoesBackPastTheStartOfTheCurrentStep) {
    UndoTutorial tutorial;
    for (int index : {0, 1, 2, 3}) tutorial.Paint(index);
    ASSERT_EQ(tutorial.player->indexCurrentStep, 1);
    EXPECT_FALSE(tutorial.screen.dessinController->CanUndo()) << "the step just started";
    EXPECT_FALSE(HistoryButtons::LooksUsable(*tutorial.screen.btnUndo));
    // The tap on the greyed button must change nothing: the four triangles of the finished step
    // keep their paint.
    tutorial.Undo();
    for (int index : {0, 1, 2, 3}) EXPECT_TRUE(tutorial.PaintedWith(index, 0)) << index;

    tutorial.Paint(4);
    tutorial.Undo();
    // There is one stroke in this step but two undos: the first takes triangle 4 back, the second
    // meets the start of the step and does nothing.
    tutorial.Undo();
    EXPECT_TRUE(tutorial.Lit(4));
    for (int index : {0, 1, 2, 3}) EXPECT_TRUE(tutorial.PaintedWith(index, 0)) << index;
    EXPECT_EQ(tutorial.player->indexCurrentStep, 1);

    // The finished picture cannot be undone either.
    tutorial.Paint(4);
    tutorial.Paint(5);
    ASSERT_FALSE(tutorial.player->IsInTutorial());
    EXPECT_FALSE(tutorial.screen.dessinController->CanUndo());
}

TEST(TutorialUndo, AStrokeThatFinishesAStepAndGoesOnIsUndoneOnlyInTheNewStep) {
    // A third triangle far away keeps the drag below from finishing step 2 as well.
    UndoTutorial tutorial(TutoData{"t|8|6|0/0/1/2/3|4/4/5/40"});
    for (int index : {0, 1, 2}) tutorial.Paint(index);
    // One drag: the step's last triangle, then on over the next step's two.
    const auto point = [&](int pIndex) {
        const Vector2 world = tutorial.clicks.PointInside(tutorial.Shown(), pIndex);
        return tutorial.scene.MainCamera()->WorldToScreenPoint({world.x, world.y, 0});
    };
    Input::FeedMouseMove(point(3));
    Input::FeedMouseButton(true);
    tutorial.Frames(1);
    // The step changes while the button is still down, so the rest of the drag belongs to step 2.
    ASSERT_EQ(tutorial.player->indexCurrentStep, 1);
    Input::FeedMouseMove(point(4));
    tutorial.Frames(1);
    Input::FeedMouseButton(false);
    tutorial.Frames(1);
    // The same stroke now paints with pot 4 of the new step, though it began with pot 0.
    ASSERT_TRUE(tutorial.PaintedWith(4, 4));

    // Triangle 40 is still unpainted, so the drag can't have ended the step.
    ASSERT_EQ(tutorial.player->indexCurrentStep, 1);

    tutorial.Undo();
    EXPECT_TRUE(tutorial.Lit(4));
    // Undo splits the drag at the step change: triangle 4 is lit again, while 3 keeps its paint.
    // The remaining list is back to 4, 5 and 40.
    EXPECT_TRUE(tutorial.PaintedWith(3, 0));
    EXPECT_FALSE(tutorial.screen.dessinController->CanUndo());
    EXPECT_EQ(tutorial.player->lstTrianglesRemaining.size(), 3u);
}
