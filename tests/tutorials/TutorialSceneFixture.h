/*
 * Sets up a drawing screen, a tutorial player and simulated clicks for tests that run without a
 * real device. The constructor builds the scene and records analytics events. Tests then start a
 * tutorial, paint by index, and read the grid, the usable pots or the music events.
 */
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
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialController.h"
#include "tutorials/TriangleClicks.h"

// The drawing screen with its tutorial player on the headless platform, and a
// child's mouse to paint triangles with.
class TutorialSceneFixture {
public:
    // Members are built in the order they are declared: the scene takes its clock from the
    // platform, and the clicks need both.
    HeadlessPlatform platform;
    Scene scene{"main", platform.Services().clock.get()};
    DrawingScreen screen;
    TutorialController* player = nullptr;
    std::vector<std::string> lstAnalytics;
    TriangleClicks clicks{platform, scene};

    TutorialSceneFixture() {
        // Screen size and input are static state shared by tests, so each fixture sets them
        // afresh.
        Screen::width = 2048;
        Screen::height = 1536;
        Input::Reset();
        scene.CreateObject("EventSystem").AddComponent<EventSystem>();
        scene.CreateObject("MainCamera").AddComponent<Camera>().orthographicSize = 5.0f;
        screen = BuildDrawingScreen(scene);
        player = &AddTutorialPlayer(screen);
        // The listener captures this fixture, so the destructor has to remove it from the
        // singleton, which lives on. Screen views are dropped and the other names kept.
        GoogleAnalyticsSingleton::Instance().SetListener([this](bool pIsScreen, const std::string& pName) {
            if (!pIsScreen) lstAnalytics.push_back(pName);
        });
        Frames(2);
    }

    ~TutorialSceneFixture() { GoogleAnalyticsSingleton::Instance().SetListener(nullptr); }

    void Frames(int pCount) { clicks.Frames(pCount); }

    // As the screen flow starts a tutorial: the grid shown, the player started, the input on.
    Grille& Start(const TutoData& pTuto) {
        Grille* grille = screen.grilleController->ShowGrilleForTutorial(pTuto);
        screen.dessinController->StartDrawing();
        screen.menuInGame->Show();
        return *grille;
    }

    // A click on triangle pIndex of the shown grid.
    void Paint(int pIndex) { clicks.Click(Shown(), pIndex); }

    // Looked up on each call, so it follows the controller when another grid is shown.
    Grille& Shown() const { return *screen.grilleController->LastUsedGrille(); }
    Triangle& TriangleAt(int pIndex) const { return Shown().GetTriangleAt(pIndex); }

    // The pots that are not covered.
    std::vector<int> UsablePots() const {
        // Holds indexes into tabGouaches, in ascending order.
        std::vector<int> usable;
        for (size_t i = 0; i < screen.menuInGame->tabGouaches.size(); ++i) {
            if (screen.menuInGame->tabGouaches[i]->isEnabled) usable.push_back(static_cast<int>(i));
        }
        return usable;
    }

    std::vector<std::string> Events() { return platform.Music().lstEvents; }
    int CountEvent(const std::string& pName) {
        // Events returns a copy, so begin and end must come from this one local list.
        const auto events = Events();
        return static_cast<int>(std::count(events.begin(), events.end(), pName));
    }
};
