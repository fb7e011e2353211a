#include "app/LibraryScreens.h"

#include "app/DrawingScreen.h"
#include "app/HomeScreen.h"
#include "app/LibraryLook.h"
#include "app/ManageScreen.h"
#include "app/NewDrawingScreen.h"
#include "app/TutorialScreens.h"
#include "canvas/DessinController.h"
#include "engine/ClassExtensions.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "library/ControllerMenu.h"
#include "library/MenuAccueuil.h"
#include "library/MenuGestion.h"
#include "library/MenuNouveau.h"
#include "tutorials/MenuTutorials.h"
#include "tutorials/TutorialController.h"
#include "ui/KeepClearOf.h"

namespace {
// Above the drawing screen's own canvas, so that the menus cover the drawing.
constexpr int kMenusSortingOrder = 2;
constexpr int kOverlaySortingOrder = 5;

// The toolbar's back button keeps its place (the screen's top-left corner)
// and its reminder pulse, and shows above every screen.
Object& LiftBackButton(Button& pBack, Object& pOverlay, ControllerMenu& pController) {
    Object& button = pBack.GetObject();
    button.SetParent(&pOverlay);
    pBack.RemoveAllListeners();
    pBack.AddListener([&pController] { pController.Back(); });
    return button;
}
}  // namespace

ControllerMenu& BuildLibraryScreens(Scene& pScene) {
    const DrawingScreen drawing = BuildDrawingScreen(pScene);
    TutorialController& tutorials = AddTutorialPlayer(drawing);
    // Space and the Control and Command keys rub out in free drawing (the editor erases steps instead).
    drawing.dessinController->AddTriangleErasedObserver([&dessin = *drawing.dessinController](Triangle& pTriangle) {
        dessin.EraseTriangle(pTriangle);
    });

    Object& menus = LibraryLook::AddCanvas(pScene, "canvasMenus", kMenusSortingOrder);
    MenuAccueuil& home = BuildHomeScreen(menus);
    MenuNouveau& newDrawing = BuildNewDrawingScreen(menus, drawing.lstFreeGrilles);
    MenuTutorials& tutorialMenu = BuildTutorialMenu(menus);
    tutorialMenu.grilleController = drawing.grilleController;
    Object& overlay = LibraryLook::AddCanvas(pScene, "canvasOverlay", kOverlaySortingOrder);
    // On the menus' canvas: the tutorial menu finds it above itself.
    ControllerMenu& controller = menus.AddComponent<ControllerMenu>();
    controller.btnBack = &LiftBackButton(*drawing.btnBack, overlay, controller);
    // On very wide phones the column of sizes and the back button share the left edge.
    newDrawing._iPhoneXButtons->AddComponent<KeepClearOf>().other = controller.btnBack;
    // So do the tutorial rows: they start right of it.
    if (Object* rows = ClassExtensions::FindGrandChild(tutorialMenu.GetObject(), "panCategories")) {
        KeepClearOf& clear = rows->AddComponent<KeepClearOf>();
        clear.other = controller.btnBack;
        clear.shrinkFromLeft = true;
    }
    // Built after the back button: the export's touch blocker lies above it.
    MenuGestion& manage = BuildManageScreen(menus, overlay);

    controller.menuAccueuil = &home;
    controller.menuNouveau = &newDrawing;
    controller.menuGestion = &manage;
    controller.menuInGame = drawing.menuInGame;
    controller.menuTutorials = &tutorialMenu;
    controller.dessinController = drawing.dessinController;
    controller.grilleController = drawing.grilleController;
    controller.tutorialController = &tutorials;
    home.controllerMenu = &controller;
    newDrawing.controllerMenu = &controller;
    manage.controllerMenu = &controller;
    return controller;
}
