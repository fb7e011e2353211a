#include "app/ParentScreens.h"

#include "app/DashboardScreen.h"
#include "app/GateScreen.h"
#include "app/KidScreens.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "library/ControllerMenu.h"
#include "library/MenuAccueuil.h"
#include "parents/CurrentKidWidget.h"
#include "parents/DashboardController.h"
#include "parents/KidNameEditor.h"
#include "parents/MenuEquation.h"

namespace {
// Above the library's screens and its overlay: the dashboard, then the name
// editor (opened from the dashboard and from the home screen), then the gate.
constexpr int kDashboardSortingOrder = 6;
constexpr int kEditorSortingOrder = 7;
constexpr int kGateSortingOrder = 8;

Object& AddCanvas(Scene& pScene, const char* pName, int pSortingOrder) {
    Object& object = pScene.CreateObject(pName);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.referenceResolution = {2048, 1536};
    canvas.matchWidthOrHeight = 1.0f;
    canvas.sortingOrder = pSortingOrder;
    return object;
}
}  // namespace

ParentScreens BuildParentScreens(Scene& pScene, ControllerMenu& pController) {
    ParentScreens screens;
    MenuAccueuil& home = *pController.menuAccueuil;
    screens.currentKidWidget = &BuildCurrentKidWidget(home);
    Object& dashboardCanvas = AddCanvas(pScene, "canvasDashboard", kDashboardSortingOrder);
    screens.kidNameEditor = &BuildKidNameEditor(AddCanvas(pScene, "canvasKidEditor", kEditorSortingOrder));
    screens.menuEquation = &BuildGateScreen(AddCanvas(pScene, "canvasGate", kGateSortingOrder));
    screens.dashboard = &BuildDashboardScreen(dashboardCanvas, *screens.kidNameEditor);

    DashboardController& dashboard = *screens.dashboard;
    dashboard.menuEquation = screens.menuEquation;
    dashboard.currentKidWidget = screens.currentKidWidget;
    CurrentKidWidget& widget = *screens.currentKidWidget;
    widget.menuEquation = screens.menuEquation;
    widget.kidNameEditor = screens.kidNameEditor;
    widget.dashboardController = &dashboard;
    if (home.panDashboard) {
        if (Object* padlock = home.panDashboard->FindChild("btnParents")) {
            if (Button* button = padlock->GetComponent<Button>()) button->AddListener([&dashboard] { dashboard.RequestToOpenDashboard(); });
        }
    }
    return screens;
}
