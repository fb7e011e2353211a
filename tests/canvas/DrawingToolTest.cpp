/*
 * Drives a drawing screen with fed taps and keys, then checks which triangles changed colour and
 * which sound events followed. A tap goes through Input and a Frame to the tool in use, whose
 * change comes back as a batch for the observer and as sound events. Those events pile up until
 * cleared, so a test clears them just before the action it measures.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CanvasTestScene.h"
#include "canvas/DrawingTool.h"
#include "canvas/EraseTool.h"
#include "canvas/Gouache.h"
#include "canvas/GouachePalette.h"
#include "canvas/PaintTool.h"

namespace {
// A tool of a test's own: paints both halves of the cell under the stroke at once.
class CellTool : public DrawingTool {
public:
    std::string Name() const override { return "cell"; }
    void Apply(DessinController& pDessin, Triangle& pTriangle, int pFingerId) override {
        const Grille& grille = *pTriangle.GetObject().GetComponentInParent<Grille>();
        // The two halves of a cell have neighbouring indices, even then odd, so flipping the
        // lowest bit gives the other half: 46 gives 47, and 47 gives 46.
        Triangle& other = grille.GetTriangleAt(pTriangle.TriangleIndex() ^ 1);
        // Both triangles go in one call; a call for each would reach observers as two batches.
        pDessin.ChangeTriangles(ChangeCause::Paint, pFingerId, {{&pTriangle, pDessin.CurrentColor()}, {&other, pDessin.CurrentColor()}});
    }
};

struct ToolScene : CanvasTestScene {
    Grille* grille = nullptr;
    std::vector<TrianglesChanged> lstChanges;

    ToolScene() {
        AccountManager::Instance().SetSound(true);
        BuildScreen();
        grille = &OpenDrawing(1);
        // Added once the drawing is open, so lstChanges holds no change made by opening it. The
        // lambda keeps this scene's address, so the scene must stay where it was built.
        dessinController->AddTrianglesChangedObserver([this](const TrianglesChanged& pChanges) { lstChanges.push_back(pChanges); });
        Events().clear();
    }

    // Press and release each get their own Frame, so the tool meets the finger while it is still
    // down.
    void Tap(int pColumn, int pRow) {
        const Vector2 at = ScreenPointInCell(*grille, pColumn, pRow);
        Input::FeedFingerDown(0, at);
        Frame();
        Input::FeedFingerUp(0, at);
        Frame();
    }

    // Counts events since the last clear, not layers now playing: a layer switched on twice counts
    // as 2. Layer names are numbered from 1.
    int LayersOn() {
        int on = 0;
        for (int layer = 1; layer <= DessinController::musicLayerCount; ++layer) on += CountEvents("Mus_Layer" + std::to_string(layer) + "_On");
        return on;
    }
    int LayersOff() {
        int off = 0;
        for (int layer = 1; layer <= DessinController::musicLayerCount; ++layer) off += CountEvents("Mus_Layer" + std::to_string(layer) + "_Off");
        return off;
    }
};
}  // namespace

TEST(DrawingTool, TheDrawingOffersPaintFirstAndEraseAndPaintsWithPaint) {
    ToolScene world;
    ASSERT_EQ(world.dessinController->lstTools.size(), 2u);
    EXPECT_EQ(world.dessinController->lstTools[0]->Name(), PaintTool::name);
    EXPECT_EQ(world.dessinController->lstTools[1]->Name(), EraseTool::name);
    EXPECT_EQ(world.dessinController->ToolInUse()->Name(), PaintTool::name);
    // An unknown name is refused and leaves the tool in use as it was.
    EXPECT_FALSE(world.dessinController->SelectTool("no such tool"));
    EXPECT_EQ(world.dessinController->ToolInUse()->Name(), PaintTool::name);
    world.Tap(1, 1);
    EXPECT_EQ(world.grille->GetNbTrianglesOfColor(GouachePalette::At(0).color), 1);
    Input::FeedKey(KeyCode::LeftControl, true);
    world.Frame();
    EXPECT_EQ(world.dessinController->ToolInUse()->Name(), EraseTool::name) << "a held erase key picks the eraser";
    Input::FeedKey(KeyCode::LeftControl, false);
    world.Frame();
    EXPECT_EQ(world.dessinController->ToolInUse()->Name(), PaintTool::name);
}

TEST(DrawingTool, ANewToolIsOneClassAndOneLineAndItsChangesComeAsOneBatch) {
    ToolScene world;
    world.dessinController->AddTool(std::make_unique<CellTool>());
    ASSERT_TRUE(world.dessinController->SelectTool("cell"));
    const Color red = GouachePalette::At(0).color;

    world.Tap(2, 3);
    // Cells are numbered column by column with two triangles each: with a hauteur of 10, column 2
    // and row 3 give 2 * (20 + 3) = 46, and its other half is 47.
    const int first = 2 * (2 * world.grille->hauteur + 3);
    EXPECT_EQ(world.grille->GetTriangleAt(first).GetColor(), red);
    EXPECT_EQ(world.grille->GetTriangleAt(first + 1).GetColor(), red);
    ASSERT_EQ(world.lstChanges.size(), 1u) << "both halves in one batch";
    EXPECT_EQ(world.lstChanges[0].lstChanges.size(), 2u);
    EXPECT_EQ(world.lstChanges[0].cause, ChangeCause::Paint);
    EXPECT_EQ(world.lstChanges[0].lstChanges[0].oldColor, Color::White());
    // Two triangles of a colour new on the grid: its layer starts, once.
    EXPECT_EQ(world.LayersOn(), 1);
    // One piano event for the whole batch, not one for each triangle.
    EXPECT_EQ(world.CountEvents("Mus_Piano"), 1);

    // The tool's stroke is one step like any other; undo stops the colour's layer.
    world.Events().clear();
    world.dessinController->Undo();
    EXPECT_EQ(world.grille->GetNbTrianglesOfColor(red), 0);
    EXPECT_EQ(world.LayersOff(), 1);

    // A held erase key still picks the eraser over the chosen tool.
    std::vector<Triangle*> erased;
    world.dessinController->AddTriangleErasedObserver([&erased](Triangle& pTriangle) { erased.push_back(&pTriangle); });
    Input::FeedKey(KeyCode::Space, true);
    // The key had no Frame of its own, so the first Frame of this tap must take in both key and
    // finger. Nothing in this test painted this cell, yet one erased triangle is expected; the
    // cell tool would have changed two.
    world.Tap(4, 4);
    Input::FeedKey(KeyCode::Space, false);
    EXPECT_EQ(erased.size(), 1u);
}

TEST(DrawingTool, ABatchCountsEachColourOnceWhateverTheNumberOfItsTriangles) {
    struct Case {
        const char* name;
        int repaintPot;   // the colour the second batch paints over the first
        int expectedOn;   // layers switched on by the second batch
        int expectedOff;  // and switched off
    };
    // The first tap leaves two triangles of pot 0. Painting pot 3 over them takes pot 0 from 2 to
    // 0, one layer off, and pot 3 from 0 to 2, one layer on. Painting pot 0 again leaves 2, so no
    // layer switches.
    for (const Case& c : {Case{"a new colour over the only cell of another", 3, 1, 1}, Case{"the same colour again", 0, 0, 0}}) {
        ToolScene world;
        world.dessinController->AddTool(std::make_unique<CellTool>());
        world.dessinController->SelectTool("cell");
        world.Tap(5, 5);
        world.Events().clear();
        world.screen.menuInGame->GetGouacheAt(c.repaintPot).Select(false);
        // Drops whatever choosing the pot set off, so only the second tap is counted.
        world.Events().clear();
        world.Tap(5, 5);
        EXPECT_EQ(world.LayersOn(), c.expectedOn) << c.name;
        EXPECT_EQ(world.LayersOff(), c.expectedOff) << c.name;
    }
}
