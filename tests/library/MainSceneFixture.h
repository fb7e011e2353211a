#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/AccountManager.h"
#include "account/FileManager.h"
#include "account/UserData.h"
#include "app/MainScene.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "canvas/Triangle.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ScreenArea.h"
#include "engine/Time.h"
#include "engine/ui/RectLayout.h"
#include "library/ControllerMenu.h"
#include "library/DrawingItem.h"
#include "library/MenuAccueuil.h"
#include "library/MenuGestion.h"
#include "library/MenuNouveau.h"
#include "platform/headless/HeadlessPlatform.h"

// The real main scene on the headless backend, with a fresh account per test.
class MainSceneTest : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 60.0;
    // Runs before every frame of Frames() and Wait().
    std::function<void()> beforeFrame;

    HeadlessPlatform platform;
    std::unique_ptr<Scene> scene;

    MainSceneTest() { AccountManager::ResetForTests(); }
    ~MainSceneTest() override {
        scene.reset();
        AccountManager::ResetForTests();
        Input::Reset();
    }

    // Drawings saved before the app starts, as a previous session left them.
    void GivenDrawings(const std::vector<std::string>& pLiberty, const std::vector<std::string>& pTuto = {}) {
        auto kid = AccountManager::Instance().CurrentKid();
        kid->state->LibertyList = pLiberty;
        kid->state->TutoList = pTuto;
        AccountManager::Instance().SaveUserData();
        AccountManager::ResetForTests();
    }

    // A window of pWidth x pHeight pixels; a portrait one shows the screens in its 4:3 band, as the display does.
    void Start(int pWidth = 1600, int pHeight = 900) {
        const ScreenArea area = ScreenArea::Of(pWidth, pHeight);
        Screen::width = area.width;
        Screen::height = area.height;
        scene = std::make_unique<Scene>("main", platform.Services().clock.get());
        BuildMainScene(*scene);
        Frames(3);
    }

    void Frames(int pCount) {
        for (int i = 0; i < pCount; ++i) {
            if (beforeFrame) beforeFrame();
            platform.Clock().Advance(frame);
            scene->RunFrame();
        }
    }
    void Wait(double pSeconds) { Frames(static_cast<int>(pSeconds / frame + 0.5)); }

    ControllerMenu& Controller() { return *scene->Find("canvasMenus")->GetComponent<ControllerMenu>(); }
    MenuAccueuil& Home() { return *Controller().menuAccueuil; }
    MenuGestion& Manage() { return *Controller().menuGestion; }

    // Every record the row shows, in screen order (only those around the screen have an item).
    std::vector<std::string> Row(Object* pRow) { return Home().ShownRecords(*pRow); }
    std::vector<std::string> FreeRow() { return Row(Home().LibertyContentParent); }
    std::vector<std::string> TutoRow() { return Row(Home().TutoContentParent); }

    // The kid's lists as "DataFile.xml" holds them once the saves on their way are written.
    std::shared_ptr<UserData> SavedFile() {
        AccountManager::Instance().WaitForSaves();
        return FileManager::DeserializeData<UserData>(platform.DataFolder() / "DataFile.xml");
    }
    void ExpectFileMatchesScreen() {
        auto saved = SavedFile();
        ASSERT_TRUE(saved && saved->currentKid && saved->currentKid->state);
        EXPECT_EQ(saved->currentKid->state->LibertyList, FreeRow());
        EXPECT_EQ(saved->currentKid->state->TutoList, TutoRow());
    }

    // A finger tap on the centre of a widget, as a child would do it.
    void Tap(Object& pWidget) {
        const Vector2 at = RectLayout::ScreenRect(pWidget).Center();
        Input::FeedFingerDown(0, at);
        Frames(1);
        Input::FeedFingerUp(0, at);
        Frames(2);
    }

    Object& Named(const std::string& pName) {
        Object* found = scene->Find(pName);
        // Ends the test with a failure instead of a crash on the missing object.
        if (!found) throw std::runtime_error("no active object named " + pName);
        return *found;
    }

    Grille& StartNewDrawing(int pCells = 48) {
        Controller().PrepareNewDrawing();
        Frames(2);
        Grille* chosen = nullptr;
        for (Grille* grille : Controller().grilleController->tabGrilles) {
            if (grille->largeur * grille->hauteur == pCells) chosen = grille;
        }
        EXPECT_NE(chosen, nullptr);
        Controller().StartNewDrawing(*chosen);
        Frames(2);
        return *chosen;
    }

    void Paint(Grille& pGrille, int pCount, const Color& pColor = Color::Red()) {
        for (int i = 0; i < pCount; ++i) pGrille.GetTriangleAt(i).SetColor(pColor, false);
    }

    // Opens the manage screen of the free row's drawing at pIndex and edits it.
    void EditFreeDrawing(int pIndex) {
        MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(pIndex)->OnClick();
        Frames(2);
        Manage().EditDrawing();
        Frames(2);
    }

    // A record of the 48-cell grid with pRed red triangles first, as a new drawing saves it.
    static std::string Record48(int pEditCount, int pRed) {
        std::string record = std::to_string(pEditCount) + "|8|6";
        for (int i = 0; i < 96; ++i) record += i < pRed ? "|1,0,0" : "|1,1,1";
        return record;
    }
};
