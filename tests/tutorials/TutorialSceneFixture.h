#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "account/GoogleAnalyticsSingleton.h"
#include "app/DrawingScreen.h"
#include "app/TutorialScreens.h"
#include "canvas/DessinController.h"
#include "canvas/Gouache.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "canvas/MenuInGame.h"
#include "canvas/Triangle.h"
#include "engine/Camera.h"
#include "engine/HitShape.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialController.h"

// The drawing screen with its tutorial player on the headless platform, and a
// child's mouse to paint triangles with.
class TutorialSceneFixture {
public:
    HeadlessPlatform platform;
    Scene scene{"main", platform.Services().clock.get()};
    DrawingScreen screen;
    TutorialController* player = nullptr;
    std::vector<std::string> lstAnalytics;

    TutorialSceneFixture() {
        Screen::width = 2048;
        Screen::height = 1536;
        Input::Reset();
        scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        scene.CreateObject("MainCamera").AddComponent<Camera>().orthographicSize = 5.0f;
        screen = BuildDrawingScreen(scene);
        player = &AddTutorialPlayer(screen);
        GoogleAnalyticsSingleton::Instance().SetListener([this](bool pIsScreen, const std::string& pName) {
            if (!pIsScreen) lstAnalytics.push_back(pName);
        });
        Frames(2);
    }

    ~TutorialSceneFixture() { GoogleAnalyticsSingleton::Instance().SetListener(nullptr); }

    void Frames(int pCount) {
        for (int i = 0; i < pCount; ++i) {
            platform.Clock().Advance(1.0 / 60.0);
            scene.RunFrame();
        }
    }

    // As the screen flow starts a tutorial: the grid shown, the player started, the input on.
    Grille& Start(const TutoData& pTuto) {
        Grille* grille = screen.grilleController->ShowGrilleForTutorial(pTuto);
        screen.dessinController->StartDrawing();
        screen.menuInGame->Show();
        return *grille;
    }

    // A click on triangle pIndex of the shown grid: press in one frame, release in the next.
    void Paint(int pIndex) {
        const Vector2 point = PointInside(pIndex);
        const Vector2 onScreen = scene.MainCamera()->WorldToScreenPoint({point.x, point.y, 0});
        Input::FeedMouseMove(onScreen);
        Input::FeedMouseButton(true);
        Frames(1);
        Input::FeedMouseButton(false);
        Frames(1);
    }

    Grille& Shown() const { return *screen.grilleController->LastUsedGrille(); }
    Triangle& TriangleAt(int pIndex) const { return Shown().GetTriangleAt(pIndex); }

    // The pots that are not covered.
    std::vector<int> UsablePots() const {
        std::vector<int> usable;
        for (size_t i = 0; i < screen.menuInGame->tabGouaches.size(); ++i) {
            if (screen.menuInGame->tabGouaches[i]->isEnabled) usable.push_back(static_cast<int>(i));
        }
        return usable;
    }

    std::vector<std::string> Events() { return platform.Music().lstEvents; }
    int CountEvent(const std::string& pName) {
        const auto events = Events();
        return static_cast<int>(std::count(events.begin(), events.end(), pName));
    }

private:
    // A world point that the grid's hit shapes give to that triangle.
    Vector2 PointInside(int pIndex) const {
        const Grille& grille = Shown();
        const int cell = pIndex / 2;
        const Vector3 local = grille.CellCentre(cell / grille.hauteur, cell % grille.hauteur);
        const Vector2 middle = grille.GetObject().TransformPoint({local.x, local.y});
        const float step = grille.GetObject().LossyScale().x * Grille::cellSize * 0.3f;
        for (Vector2 offset : {Vector2{step, step}, Vector2{step, -step}, Vector2{-step, step}, Vector2{-step, -step}}) {
            const Vector2 candidate{middle.x + offset.x, middle.y + offset.y};
            PolygonCollider2D* hit = scene.OverlapPoint(candidate);
            const Triangle* triangle = hit ? hit->GetObject().GetComponent<Triangle>() : nullptr;
            if (triangle && triangle->TriangleIndex() == pIndex) return candidate;
        }
        return middle;
    }
};
