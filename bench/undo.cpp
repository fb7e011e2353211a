// Time of one undo and one redo (with the frame after each) of a stroke over
// a column of the largest grid, after a session of 10 to 10,000 strokes, each
// painting a whole column of the 240-cell grid in a colour of its own.

#include <benchmark/benchmark.h>

#include "app/DrawingScreen.h"
#include "canvas/DessinController.h"
#include "canvas/GouachePalette.h"
#include "canvas/Grille.h"
#include "canvas/Triangle.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {
class UndoBench {
public:
    explicit UndoBench(int pStrokes) {
        Screen::width = 2048;
        Screen::height = 1536;
        Screen::dpi = 264.0f;
        Input::Reset();
        platform.Clock().Advance(10.0);
        scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        scene.CreateObject("MainCamera").AddComponent<Camera>().orthographicSize = 5.0f;
        screen = BuildDrawingScreen(scene);
        Frame();
        Grille& grille = *screen.lstFreeGrilles.back();
        OpenFreeDrawing(screen, grille);
        Frame();
        DessinController& dessin = *screen.dessinController;
        const int perRow = 2 * grille.hauteur;
        for (int stroke = 0; stroke < pStrokes; ++stroke) {
            const Color& colour = GouachePalette::At(stroke % GouachePalette::Count()).color;
            DessinController::Targets row;
            // Stroke s paints column s modulo the width: later strokes paint over earlier ones.
            const int column = stroke % grille.largeur;
            for (int i = 0; i < perRow; ++i) row.emplace_back(&grille.GetTriangleAt(column * perRow + i), colour);
            dessin.ChangeTriangles(ChangeCause::Paint, 0, row, false);
            dessin.history.EndStroke(0);
        }
    }

    // As two taps come: each in a frame of its own, which also ends the tweens of the last.
    void UndoRedo() {
        screen.dessinController->Undo();
        Frame();
        screen.dessinController->Redo();
        Frame();
        platform.Music().lstEvents.clear();
    }

private:
    void Frame() {
        platform.Clock().Advance(1.0 / 60.0);
        scene.RunFrame();
    }

    HeadlessPlatform platform;
    Scene scene{"main", platform.Services().clock.get()};
    DrawingScreen screen;
};

void BM_UndoAndRedoOfAColumn(benchmark::State& pState) {
    UndoBench bench(static_cast<int>(pState.range(0)));
    for (auto _ : pState) bench.UndoRedo();
    pState.counters["strokes_in_history"] = static_cast<double>(pState.range(0));
}
BENCHMARK(BM_UndoAndRedoOfAColumn)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
