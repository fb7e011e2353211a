#include "app/ParentScreens.h"

#include "app/DashboardScreen.h"
#include "app/GateScreen.h"
#include "app/KidScreens.h"
#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "library/ControllerMenu.h"
#include "library/DrawingSharePanel.h"
#include "library/MenuGestion.h"
#include "library/MenuAccueuil.h"
#include "library/MenuGestion.h"
#include "parents/CurrentKidWidget.h"
#include "parents/DashboardController.h"
#include "parents/KidNameEditor.h"
#include "parents/MenuEquation.h"
#include "parents/MoreAppsIcon.h"

namespace {
// Above the library's screens and its overlay: the dashboard, then the name
// editor (opened from the dashboard and from the home screen), then the gate.
constexpr int kDashboardSortingOrder = 6;
constexpr int kEditorSortingOrder = 7;
constexpr int kGateSortingOrder = 8;
// Canvas units: the widest parent page with its margins.
constexpr float kParentPageWidth = 2000.0f;

// In the bottom-right corner, clear of the rows, the padlock and the
// current-kid widget; the whole card is the button.
MoreAppsIcon& BuildMoreAppsIcon(MenuAccueuil& pHome, MenuEquation& pGate) {
    constexpr float size = 150.0f;
    // Placed from the corner anchor: 140 units to the left and 88 up.
    Object& panel = LibraryLook::AddAt(pHome.GetObject(), "panMoreApps", {1, 0}, {size, size}, {-140, 88, 0});
    Image& card = LibraryLook::AddRounded(panel, Color::White(), 30);
    Object& picture = LibraryLook::AddAt(panel, "imgMoreApps", {0.5f, 0.5f}, {size - 24, size - 24});
    Image& image = picture.AddComponent<Image>();
    image.preserveAspect = true;
    // The picture covers most of the card, so it lets touches through to the card, which is the
    // button's graphic.
    image.raycastTarget = false;
    MoreAppsIcon& icon = panel.AddComponent<MoreAppsIcon>();
    icon.parentPanel = &panel;
    icon.menuEquation = &pGate;
    icon.imgApp = &image;
    Button& button = panel.AddComponent<Button>();
    button.targetGraphic = &card;
    // The listener keeps a reference to the icon, which sits on the same object as the button.
    button.AddListener([&icon] { icon.OpenAppStoreUrl(); });
    return icon;
}
}  // namespace

ParentScreens BuildParentScreens(Scene& pScene, ControllerMenu& pController) {
    ParentScreens screens;
    MenuAccueuil& home = *pController.menuAccueuil;
    screens.currentKidWidget = &BuildCurrentKidWidget(home);
    Object& dashboardCanvas = LibraryLook::AddCanvas(pScene, "canvasDashboard", kDashboardSortingOrder);
    Object& editorCanvas = LibraryLook::AddCanvas(pScene, "canvasKidEditor", kEditorSortingOrder);
    // A grown-up's buttons are finger-sized on every display; a page that no longer fits scrolls.
    // The widest page (the main page's two cards, the settings' five columns) stays whole on the smallest phones.
    for (Object* canvas : {&dashboardCanvas, &editorCanvas}) {
        canvas->GetComponent<Canvas>()->fingerUnits = ParentLook::kMinTouch;
        canvas->GetComponent<Canvas>()->leastWidthUnits = kParentPageWidth;
    }
    screens.kidNameEditor = &BuildKidNameEditor(editorCanvas);
    screens.menuEquation = &BuildGateScreen(LibraryLook::AddCanvas(pScene, "canvasGate", kGateSortingOrder));
    screens.dashboard = &BuildDashboardScreen(dashboardCanvas, *screens.kidNameEditor);

    DashboardController& dashboard = *screens.dashboard;
    dashboard.menuEquation = screens.menuEquation;
    BuildMoreAppsIcon(home, *screens.menuEquation);
    if (pController.menuGestion && pController.menuGestion->sharePanel) {
        pController.menuGestion->sharePanel->menuEquation = screens.menuEquation;
    }
    dashboard.currentKidWidget = screens.currentKidWidget;
    CurrentKidWidget& widget = *screens.currentKidWidget;
    widget.menuEquation = screens.menuEquation;
    if (pController.menuGestion) pController.menuGestion->menuEquation = screens.menuEquation;
    widget.kidNameEditor = screens.kidNameEditor;
    widget.dashboardController = &dashboard;
    if (home.panDashboard) {
        if (Object* padlock = home.panDashboard->FindChild("btnParents")) {
            if (Button* button = padlock->GetComponent<Button>()) button->AddListener([&dashboard] { dashboard.RequestToOpenDashboard(); });
        }
    }
    return screens;
}
