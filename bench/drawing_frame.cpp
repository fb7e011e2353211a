// CPU time of one frame of the drawing screen while ten fingers drag fast
// across the largest grid, each crossing about three cells per frame, against
// the 8.3 ms that a 120 Hz screen gives a frame.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/DrawingScreen.h"
#include "canvas/DessinController.h"
#include "canvas/GouachePalette.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 120.0;
constexpr double kBudgetMilliseconds = 1000.0 / 120.0;
constexpr int kFingers = 10;
constexpr float kCellsPerFrame = 3.0f;

class DrawingBench {
public:
    DrawingBench() {
        Screen::width = 2048;
        Screen::height = 1536;
        Screen::dpi = 264.0f;
        Input::Reset();
        platform.Clock().Advance(10.0);
        scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        camera = &scene.CreateObject("MainCamera").AddComponent<Camera>();
        screen = BuildDrawingScreen(scene);
        Frame();
        // Every grid was shown once, as after a session of drawings: all their hit shapes exist.
        for (Grille* grille : screen.lstFreeGrilles) {
            OpenFreeDrawing(screen, *grille);
            Frame();
        }
        grille = screen.lstFreeGrilles.back();
        // The tutorial player always watches the drawn triangles in the main scene.
        screen.dessinController->AddTriangleDrawnObserver([this](Triangle&) { ++drawn; });
        left = ScreenX(0.2f);
        right = ScreenX(grille->largeur - 0.2f);
        step = ScreenX(kCellsPerFrame) - ScreenX(0.0f);
        x = left;
        for (int finger = 0; finger < kFingers; ++finger) Input::FeedFingerDown(finger, {left, RowY(finger)});
        Frame();
    }

    // One frame: every finger moves on by a few cells, turning at the edges with a new colour.
    void DragFrame() {
        x += direction * step;
        if (x > right || x < left) {
            direction = -direction;
            x = std::clamp(x, left, right);
            colour = (colour + 1) % GouachePalette::Count();
            screen.dessinController->SetCurrentColor(GouachePalette::At(colour).color);
        }
        for (int finger = 0; finger < kFingers; ++finger) Input::FeedFingerMove(finger, {x, RowY(finger)});
        Frame();
        platform.Music().lstEvents.clear();
    }

    long drawn = 0;

private:
    float ScreenX(float pColumns) const {
        const float half = grille->largeur * Grille::cellSize * 0.5f;
        return camera->WorldToScreenPoint(Vector3(grille->GetObject().TransformPoint({pColumns * Grille::cellSize - half, 0.0f}))).x;
    }

    float RowY(int pFinger) const {
        const float half = grille->hauteur * Grille::cellSize * 0.5f;
        const float row = 2.3f + pFinger;
        return camera->WorldToScreenPoint(Vector3(grille->GetObject().TransformPoint({0.0f, row * Grille::cellSize - half}))).y;
    }

    void Frame() {
        platform.Clock().Advance(kFrameSeconds);
        scene.RunFrame();
    }

    HeadlessPlatform platform;
    Scene scene{"main", platform.Services().clock.get()};
    Camera* camera = nullptr;
    DrawingScreen screen;
    Grille* grille = nullptr;
    float left = 0, right = 0;
    float x = 0;
    float direction = 1;
    int colour = 0;
    float step = 0;
};

void BM_DrawingFrameTenFingers(benchmark::State& pState) {
    DrawingBench bench;
    for (auto _ : pState) bench.DragFrame();
    pState.counters["budget_ms"] = kBudgetMilliseconds;
    pState.counters["triangles_per_frame"] = benchmark::Counter(static_cast<double>(bench.drawn) / pState.iterations());
}
BENCHMARK(BM_DrawingFrameTenFingers)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
