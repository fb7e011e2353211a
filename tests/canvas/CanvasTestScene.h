#pragma once

#include <functional>
#include <string>
#include <vector>

#include "account/AccountManager.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "app/DrawingScreen.h"
#include "canvas/DessinController.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "canvas/MenuInGame.h"
#include "canvas/Triangle.h"
#include "canvas/TriangleTemplate.h"
#include "engine/Camera.h"
#include "engine/HitShape.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "platform/headless/HeadlessPlatform.h"

// A headless scene for the drawing canvas: virtual clock, recorded music and
// analytics, a camera and an event system. Either the real drawing screen
// (BuildScreen) or bare grids under a controller (AddGrille, then Start).
class CanvasTestScene {
public:
    static constexpr double frameSeconds = 1.0 / 60.0;

    HeadlessPlatform platform;
    Scene scene{"main", platform.Services().clock.get()};
    Camera* camera = nullptr;
    GrilleController* grilleController = nullptr;
    DessinController* dessinController = nullptr;
    DrawingScreen screen;
    std::vector<std::string> lstAnalytics;

    // pHandheld: a phone or tablet, which reads touches only.
    explicit CanvasTestScene(int pWidth = 1600, int pHeight = 900, bool pHandheld = false, float pDpi = 96.0f, double pAppTime = 10.0) {
        Screen::width = pWidth;
        Screen::height = pHeight;
        Screen::dpi = pDpi;
        Input::Reset();
        // The account, with its music setting, comes from this test's own data folder.
        AccountManager::ResetForTests();
        platform.Device().handheld = pHandheld;
        // Well after the app's start, as a drawing usually is.
        platform.Clock().Advance(pAppTime);
        GoogleAnalyticsSingleton::Instance().SetListener(
            [this](bool pIsScreen, const std::string& pName) { lstAnalytics.push_back((pIsScreen ? "screen:" : "event:") + pName); });
        scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        camera = &scene.CreateObject("MainCamera").AddComponent<Camera>();
        camera->orthographicSize = 5.0f;
    }

    ~CanvasTestScene() {
        AccountManager::ResetForTests();
        GoogleAnalyticsSingleton::Instance().SetListener(nullptr);
        Input::Reset();
    }

    // The app's drawing screen, run up to its first frame.
    void BuildScreen() {
        screen = BuildDrawingScreen(scene);
        grilleController = screen.grilleController;
        dessinController = screen.dessinController;
        Frame();
    }

    // Bare controllers for grids of any size, without the palette.
    Object& Controllers() {
        Object& object = scene.CreateObject("dessinController");
        grilleController = &object.AddComponent<GrilleController>();
        const TriangleTemplate look;
        grilleController->triangleTemplate = [look](Object& pHolder) -> Triangle& { return look.Build(pHolder); };
        dessinController = &object.AddComponent<DessinController>();
        return object;
    }

    Grille& AddGrille(Object& pControllers, int pLargeur, int pHauteur) {
        Grille& grille = pControllers.AddChild("Grille" + std::to_string(pLargeur) + "x" + std::to_string(pHauteur)).AddComponent<Grille>();
        grille.largeur = pLargeur;
        grille.hauteur = pHauteur;
        return grille;
    }

    void Frame(double pSeconds = frameSeconds) {
        platform.Clock().Advance(pSeconds);
        scene.RunFrame();
    }

    void RunFor(double pSeconds) {
        for (double t = 0; t < pSeconds - 1e-9; t += frameSeconds) Frame();
    }

    // The world point at a fraction of cell (c, r) of a grid, (0, 0) its bottom-left corner.
    static Vector2 PointInCell(const Grille& pGrille, int pColumn, int pRow, float pFx, float pFy) {
        const float half = Grille::cellSize * 0.5f;
        const Vector3 centre = pGrille.CellCentre(pColumn, pRow);
        return pGrille.GetObject().TransformPoint({centre.x - half + pFx * Grille::cellSize, centre.y - half + pFy * Grille::cellSize});
    }

    Vector2 ScreenPointInCell(const Grille& pGrille, int pColumn, int pRow, float pFx = 0.5f, float pFy = 0.2f) const {
        return camera->WorldToScreenPoint(Vector3(PointInCell(pGrille, pColumn, pRow, pFx, pFy)));
    }

    // Opens a free drawing on one of the screen's grids and lets it start.
    Grille& OpenDrawing(int pFreeGrilleIndex = 1) {
        Grille& grille = *screen.lstFreeGrilles.at(pFreeGrilleIndex);
        OpenFreeDrawing(screen, grille);
        Frame();
        return grille;
    }

    // Where a triangle lies on the screen: the centre of its shape.
    Vector2 ScreenPointOf(const Triangle& pTriangle) const {
        const auto half = TriangleTemplate::HalfCell();
        const Vector2 centre = (half[0] + half[1] + half[2]) / 3.0f;
        return camera->WorldToScreenPoint(Vector3(pTriangle.GetObject().TransformPoint(centre)));
    }

    // The triangle under a world point, as the hit shapes answer.
    Triangle* TriangleAtWorld(Vector2 pWorld) const {
        auto* collider = scene.OverlapPoint(pWorld);
        return collider ? collider->GetObject().GetComponent<Triangle>() : nullptr;
    }

    void Click(Vector2 pScreen) {
        Input::FeedMouseMove(pScreen);
        Input::FeedMouseButton(true);
        Frame();
        Input::FeedMouseButton(false);
        Frame();
    }

    std::vector<std::string>& Events() { return platform.Music().lstEvents; }

    int CountEvents(const std::string& pName) {
        int count = 0;
        for (const auto& event : Events()) count += event == pName;
        return count;
    }

    int CountAnalytics(const std::string& pName) const {
        int count = 0;
        for (const auto& entry : lstAnalytics) count += entry == pName;
        return count;
    }
};
