#include "app/DrawingScreen.h"

#include <algorithm>
#include <cmath>

#include "canvas/DessinController.h"
#include "canvas/Gouache.h"
#include "canvas/GouachePalette.h"
#include "canvas/Grille.h"
#include "canvas/HistoryButtons.h"
#include "canvas/GrilleController.h"
#include "canvas/MenuInGame.h"
#include "canvas/PotCursor.h"
#include "canvas/SaveButtonAnimator.h"
#include "app/LibraryLook.h"
#include "canvas/TriangleTemplate.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "ui/MoveOnIPhoneX.h"
#include "ui/ResizeFollower.h"
#include "ui/UISlide.h"

namespace {
struct GridSize {
    int largeur;
    int hauteur;
};

// Free drawing offers exactly these cell counts (48, 120, 196, 224, 240):
// saved drawings are recognised by them. The tutorials draw on these sizes
// too; a tutorial of another size needs its own grid added here.
constexpr GridSize kFreeSizes[] = {{8, 6}, {12, 10}, {14, 14}, {16, 14}, {16, 15}};

const Color kGridLines = Color::FromBytes(0xD3, 0xCB, 0xBE);
const Color kToolbar = Color::FromBytes(0xFF, 0xFC, 0xF5);
constexpr float kGridHeightShare = 0.92f;
// Most screens: a little room above and below the grid.
constexpr float kGridHeightShareNormalScreen = 0.88f;
constexpr float kGridWidthShareOfRoom = 0.94f;
constexpr float kMinimumPotMillimetres = 9.0f;
// Dense phones need wider toolbars; the grid keeps at least the rest.
constexpr float kMaximumToolbarShare = 0.4f;
constexpr float kShortfallToolbarShare = 0.25f;
constexpr int kPotCount = 9;
// The back button and the pots.
constexpr int kSlotCount = kPotCount + 1;
// Undo and redo: a small toolbar of their own at the right edge.
constexpr int kHistorySlots = 2;
constexpr float kPotShareOfSlot = 0.86f;
constexpr float kCoverSlideTime = 0.3f;
// The pot's mouth, from the bottom of its picture.
constexpr float kPaintPivotY = 0.7f;
constexpr float kNoteInterval = 0.08f;
constexpr float kCursorShareOfPot = 0.7f;
const Color kCursorRing = Color::FromBytes(46, 46, 46);

// Sizes of the toolbar in screen pixels, from the screen's height and density.
struct ToolbarMetrics {
    int columns = 1;
    float slot = 0;   // one pot's square of the toolbar
    float width = 0;

    static ToolbarMetrics FromScreen() {
        const float pixelsPerMillimetre = (Screen::dpi > 0 ? Screen::dpi : 96.0f) / 25.4f;
        const float minimumPot = kMinimumPotMillimetres * pixelsPerMillimetre;
        const float height = static_cast<float>(std::max(Screen::height, 1));
        // One column of the back button and the pots; more, with fewer rows,
        // while the pots would be smaller than a fingertip on this screen's
        // density, as long as the toolbar leaves most of the width to the grid.
        const float screenWidth = static_cast<float>(std::max(Screen::width, 1));
        ToolbarMetrics metrics = WithColumns(1, height);
        while (metrics.slot * kPotShareOfSlot < minimumPot && metrics.columns < kSlotCount) {
            const ToolbarMetrics wider = WithColumns(metrics.columns + 1, height);
            if (wider.width > kMaximumToolbarShare * screenWidth) break;
            metrics = wider;
        }
        // Where no toolbar within that share gives fingertip pots (a tiny dense
        // window), the grid keeps more room: the pots only grow within a smaller share.
        while (metrics.slot * kPotShareOfSlot < minimumPot && metrics.columns > 1 && metrics.width > kShortfallToolbarShare * screenWidth) {
            metrics = WithColumns(metrics.columns - 1, height);
        }
        return metrics;
    }

    static ToolbarMetrics WithColumns(int pColumns, float pHeight) {
        ToolbarMetrics metrics;
        metrics.columns = pColumns;
        const int rows = (kSlotCount + pColumns - 1) / pColumns;
        // Half a slot of margin above and below the rows.
        metrics.slot = pHeight / (static_cast<float>(rows) + 0.5f);
        metrics.width = metrics.slot * (static_cast<float>(pColumns) + 0.3f);
        return metrics;
    }

    // The undo and redo toolbar: one column, a slim margin either side of its
    // buttons, so that it takes little from the grids' width.
    float HistoryWidth() const { return slot * (kPotShareOfSlot + 0.3f); }
    float HistoryHeight() const { return slot * (static_cast<float>(kHistorySlots) + 0.6f); }
};

void AddGridLines(Grille& pGrille, float pInset) {
    // The grid's background shows as thin lines between the inset triangles.
    const float halfWidth = pGrille.largeur * Grille::cellSize * 0.5f + pInset;
    const float halfHeight = pGrille.hauteur * Grille::cellSize * 0.5f + pInset;
    auto& lines = pGrille.GetObject().AddChild("imgGridLines").AddComponent<SpriteRenderer>();
    lines.polygon = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    lines.color = kGridLines;
    lines.sortingOrder = -1;
}

// The share of the screen's height that a grid may fill without leaving the
// part of the screen right of the toolbar (square-ish screens limit wide
// grids). The grid stays centred right of the toolbar, so the undo toolbar at
// the right edge takes its width from both sides of the grid.
float FittingShare(GridSize pSize, float pShare, float pToolbarWidth, float pRightWidth) {
    const float room = (Screen::width - pToolbarWidth - 2.0f * pRightWidth) * kGridWidthShareOfRoom;
    const float widthLimited = room * pSize.hauteur / (pSize.largeur * static_cast<float>(std::max(Screen::height, 1)));
    return std::min(pShare, widthLimited);
}

Grille& AddGrille(Object& pController, GridSize pSize, float pInset, float pToolbarWidth, float pRightWidth) {
    Object& object = pController.AddChild("Grille" + std::to_string(pSize.largeur) + "x" + std::to_string(pSize.hauteur));
    Grille& grille = object.AddComponent<Grille>();
    grille.largeur = pSize.largeur;
    grille.hauteur = pSize.hauteur;
    grille.screenHeightRatioToOccupy = FittingShare(pSize, kGridHeightShare, pToolbarWidth, pRightWidth);
    grille.screenHeightSmallRatioToOccupy = FittingShare(pSize, kGridHeightShareNormalScreen, pToolbarWidth, pRightWidth);
    grille.usesSmallerRatio = true;
    AddGridLines(grille, pInset);
    return grille;
}

void AddGrilles(Object& pController, DrawingScreen& pScreen, float pInset, const ToolbarMetrics& pMetrics) {
    for (GridSize size : kFreeSizes) {
        pScreen.lstFreeGrilles.push_back(&AddGrille(pController, size, pInset, pMetrics.width, pMetrics.HistoryWidth()));
    }
}

Object& AddCover(Object& pPot, float pPotSize) {
    Object& cover = pPot.AddUiChild("panCover", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {pPotSize, pPotSize}});
    // Closed from the start: the slide takes its positions at the first cover.
    cover.SetActive(false);
    cover.AddComponent<Image>().sprite = Sprite::FromResource("Palette/cover");
    // A covered pot takes no tap: the cover catches it.
    Button& button = cover.AddComponent<Button>();
    button.pressedColor = Color::White();
    UISlide::AddClosed(cover, {-1.6f, 0.0f}, kCoverSlideTime);
    return cover;
}

// The colour's shape over the whole of pHolder's rectangle (its picture places
// it on the pot's label); hidden until the parent's setting shows it.
Image& AddShape(Object& pHolder, const GouachePalette::Entry& pEntry) {
    Image& shape = pHolder.AddComponent<Image>();
    shape.sprite = Sprite::FromResource("Palette/shape_" + pEntry.shapeName);
    shape.raycastTarget = false;
    shape.SetEnabled(false);
    return shape;
}

Gouache& AddGouache(Object& pToolbar, const GouachePalette::Entry& pEntry, Vector3 pPosition, float pPotSize) {
    Object& pot = pToolbar.AddUiChild("gouache" + pEntry.colorName, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {pPotSize, pPotSize}}, pPosition);
    Image& image = pot.AddComponent<Image>();
    Gouache& gouache = pot.AddComponent<Gouache>();
    gouache.colorName = pEntry.colorName;
    gouache.color = pEntry.color;
    gouache.spriteGouache = Sprite::FromResource("Palette/pot");
    gouache.spriteGouacheSelected = Sprite::FromResource("Palette/pot_selected");
    image.sprite = gouache.spriteGouache;
    gouache.imgGouache = &image;
    gouache.imgShape = &AddShape(pot, pEntry);
    AddCover(pot, pPotSize);
    // The paint covers the pot's frame and grows out of its mouth.
    Object& blob = pot.AddUiChild("imgPaint", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, kPaintPivotY}, {pPotSize, pPotSize}},
                              {0, (kPaintPivotY - 0.5f) * pPotSize, 0});
    Image& paint = blob.AddComponent<Image>();
    paint.sprite = Sprite::FromResource("Palette/paint");
    paint.raycastTarget = false;
    gouache.imgPaint = &paint;
    gouache.imgPaintShape = &AddShape(blob, pEntry);
    pot.AddComponent<Button>().AddListener([&gouache] { gouache.Select(false); });
    return gouache;
}

// The badge that follows the pointer over the grid with the selected pot's colour and shape.
void AddPotCursor(Object& pMenu, MenuInGame& pMenuInGame, const std::vector<Gouache*>& pPots, float pPotSize) {
    Object& holder = pMenu.AddUiChild("potCursor", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
    PotCursor& cursor = holder.AddComponent<PotCursor>();
    cursor.menuInGame = &pMenuInGame;
    cursor.tabGouaches = pPots;
    const float disc = pPotSize * kCursorShareOfPot;
    cursor.offset = {disc * 0.75f, disc * 0.75f};
    Object& badge = holder.AddUiChild("panPotCursor", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {disc, disc}});
    badge.SetActive(false);
    Image& ring = badge.AddComponent<Image>();
    ring.shape = Image::Shape::Ellipse;
    ring.color = kCursorRing;
    ring.raycastTarget = false;
    Image& fill = badge.AddUiChild("imgCursorColour", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {disc * 0.86f, disc * 0.86f}})
                      .AddComponent<Image>();
    fill.shape = Image::Shape::Ellipse;
    fill.raycastTarget = false;
    // The shape pictures draw their figure below the middle of their square (on the pot's label): raised to the disc's centre.
    const float picture = disc * 1.5f;
    Image& shape = badge.AddUiChild("imgCursorShape", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {picture, picture}}, {0, picture * 0.14f, 0})
                       .AddComponent<Image>();
    shape.raycastTarget = false;
    cursor.panBadge = &badge;
    cursor.imgDisc = &fill;
    cursor.imgShape = &shape;
}

// The slot centre of position pIndex of the toolbar (0 is the back button), canvas units from its top-left corner.
Vector3 SlotPosition(const ToolbarMetrics& pMetrics, int pIndex, float pPixelsToCanvas) {
    const int column = pIndex % pMetrics.columns;
    const int row = pIndex / pMetrics.columns;
    const float margin = pMetrics.slot * 0.15f;
    const float x = margin + (column + 0.5f) * pMetrics.slot;
    const float y = margin * 2.0f + (row + 0.5f) * pMetrics.slot;
    return {x * pPixelsToCanvas, -y * pPixelsToCanvas, 0};
}

Button& AddBackButton(Object& pToolbar, const ToolbarMetrics& pMetrics, float pPixelsToCanvas) {
    const float size = pMetrics.slot * kPotShareOfSlot * pPixelsToCanvas;
    Object& object = pToolbar.AddUiChild("btnBack", {{0, 1}, {0, 1}, {0.5f, 0.5f}, {size, size}}, SlotPosition(pMetrics, 0, pPixelsToCanvas));
    object.AddComponent<Image>().sprite = Sprite::FromResource("Palette/back");
    object.AddComponent<SaveButtonAnimator>();
    object.AddComponent<MoveOnIPhoneX>().moveBy = {LibraryLook::kNotchMargin, 0};
    return object.AddComponent<Button>();
}

Button& AddHistoryButton(Object& pToolbar, const char* pName, const char* pIcon, const ToolbarMetrics& pMetrics, int pSlot,
                         float pPixelsToCanvas) {
    const float size = pMetrics.slot * kPotShareOfSlot * pPixelsToCanvas;
    const Vector3 slot = SlotPosition(pMetrics, pSlot * pMetrics.columns, pPixelsToCanvas);
    const Vector3 position{pMetrics.HistoryWidth() * 0.5f * pPixelsToCanvas, slot.y, 0};
    Object& object = pToolbar.AddUiChild(pName, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {size, size}}, position);
    Image& image = object.AddComponent<Image>();
    image.sprite = Sprite::FromResource(pIcon);
    Button& button = object.AddComponent<Button>();
    button.targetGraphic = &image;
    return button;
}

// Undo above redo, in a toolbar of the same look at the top of the right edge.
Object& AddHistoryToolbar(Object& pMenu, DrawingScreen& pScreen, const ToolbarMetrics& pMetrics, float pPixelsToCanvas) {
    const Vector2 size{pMetrics.HistoryWidth() * pPixelsToCanvas, pMetrics.HistoryHeight() * pPixelsToCanvas};
    Object& toolbar = pMenu.AddUiChild("panHistory", {{1, 1}, {1, 1}, {1, 1}, size});
    toolbar.AddComponent<MoveOnIPhoneX>().moveBy = {-LibraryLook::kNotchMargin, 0};
    Image& background = toolbar.AddComponent<Image>();
    background.color = kToolbar;
    background.cornerRadius = 40.0f;
    HistoryButtons& history = toolbar.AddComponent<HistoryButtons>();
    history.btnUndo = &AddHistoryButton(toolbar, "btnUndo", "Palette/undo", pMetrics, 0, pPixelsToCanvas);
    history.btnRedo = &AddHistoryButton(toolbar, "btnRedo", "Palette/redo", pMetrics, 1, pPixelsToCanvas);
    pScreen.btnUndo = history.btnUndo;
    pScreen.btnRedo = history.btnRedo;
    pScreen.historyButtons = &history;
    return toolbar;
}

// The grids share the room right of the toolbar and left of the undo toolbar as
// they lie now (moved in on long screens, or after a resize).
void FitGrillesBesideToolbar(const Object& pToolbar, const Object& pHistory, MenuInGame& pMenu, GrilleController& pGrilles) {
    const Rect toolbar = RectLayout::ScreenRect(pToolbar);
    pMenu.toolbarScreenWidth = toolbar.x + toolbar.width;
    const float right = std::max(0.0f, static_cast<float>(Screen::width) - RectLayout::ScreenRect(pHistory).x);
    for (Grille* grille : pGrilles.tabGrilles) {
        const GridSize size{grille->largeur, grille->hauteur};
        grille->screenHeightRatioToOccupy = FittingShare(size, kGridHeightShare, pMenu.toolbarScreenWidth, right);
        grille->screenHeightSmallRatioToOccupy = FittingShare(size, kGridHeightShareNormalScreen, pMenu.toolbarScreenWidth, right);
        if (grille->IsBuilt()) grille->FitToScreen();
    }
}

MenuInGame& AddMenuInGame(Scene& pScene, DrawingScreen& pScreen, const ToolbarMetrics& pMetrics) {
    Object& canvasObject = pScene.CreateObject("canvasInGame");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.referenceResolution = {2048, 1536};
    canvas.matchWidthOrHeight = 1.0f;
    canvas.sortingOrder = 1;
    const float pixelsToCanvas = 1.0f / canvas.ScaleFactor();

    Object& menuObject = canvasObject.AddUiChild("menuInGame", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
    MenuInGame& menu = menuObject.AddComponent<MenuInGame>();
    menu.toolbarScreenWidth = pMetrics.width;
    // The screen starts with the first drawing.
    menuObject.SetActive(false);

    Object& toolbar = menuObject.AddUiChild("panToolbar", {{0, 0}, {0, 1}, {0, 0.5f}, {pMetrics.width * pixelsToCanvas, 0}});
    toolbar.AddComponent<MoveOnIPhoneX>().moveBy = {LibraryLook::kNotchMargin, 0};
    Image& background = toolbar.AddComponent<Image>();
    background.color = kToolbar;
    background.cornerRadius = 40.0f;
    pScreen.btnBack = &AddBackButton(toolbar, pMetrics, pixelsToCanvas);
    Object& history = AddHistoryToolbar(menuObject, pScreen, pMetrics, pixelsToCanvas);
    // On the undo toolbar, the later of the two: both have moved in on long screens when it refits.
    ResizeFollower& follower = history.AddComponent<ResizeFollower>();
    follower.refitAtStart = true;
    follower.refit = [&toolbar, &history, &menu, grilles = pScreen.grilleController] {
        FitGrillesBesideToolbar(toolbar, history, menu, *grilles);
    };
    const float potSize = pMetrics.slot * kPotShareOfSlot * pixelsToCanvas;
    std::vector<Gouache*> pots;
    for (int i = 0; i < GouachePalette::Count(); ++i) {
        Gouache& gouache = AddGouache(toolbar, GouachePalette::At(i), SlotPosition(pMetrics, i + 1, pixelsToCanvas), potSize);
        if (i == 0) menu.defaultGouache = &gouache;
        pots.push_back(&gouache);
    }
    AddPotCursor(menuObject, menu, pots, potSize);
    return menu;
}

void RestartDrawing(const DrawingScreen& pScreen) {
    Grille* grille = pScreen.grilleController->LastUsedGrille();
    if (!grille) return;
    pScreen.dessinController->StopDrawing();
    OpenFreeDrawing(pScreen, *grille);
}

void OpenNow(const DrawingScreen& pScreen, Grille& pGrille) {
    pScreen.menuInGame->ResetGouacheSelectionnableState(true);
    pScreen.grilleController->ShowGrille(pGrille);
    pScreen.dessinController->StartDrawing();
    pScreen.menuInGame->Show();
}

Routine OpenOnceStarted(DrawingScreen pScreen, Grille* pGrille) {
    co_await NextFrame{};
    OpenNow(pScreen, *pGrille);
}

}  // namespace

DrawingScreen BuildDrawingScreen(Scene& pScene) {
    DrawingScreen screen;
    const TriangleTemplate look;
    Object& controllerObject = pScene.CreateObject("dessinController");
    GrilleController& grilleController = controllerObject.AddComponent<GrilleController>();
    grilleController.triangleTemplate = [look](Object& pHolder) -> Triangle& { return look.Build(pHolder); };
    DessinController& dessinController = controllerObject.AddComponent<DessinController>();
    dessinController.minimumTimeBetweenNotes = kNoteInterval;
    const ToolbarMetrics metrics = ToolbarMetrics::FromScreen();
    AddGrilles(controllerObject, screen, look.inset, metrics);
    screen.grilleController = &grilleController;

    MenuInGame& menu = AddMenuInGame(pScene, screen, metrics);
    menu.dessinController = &dessinController;
    screen.historyButtons->dessinController = &dessinController;
    grilleController.menuInGame = &menu;
    dessinController.animatorBtnSave = screen.btnBack->GetObject().GetComponent<SaveButtonAnimator>();

    screen.grilleController = &grilleController;
    screen.dessinController = &dessinController;
    screen.menuInGame = &menu;
    // Until the home screen leads here, back starts the drawing afresh.
    screen.btnBack->AddListener([screen] { RestartDrawing(screen); });
    return screen;
}

void OpenFreeDrawing(const DrawingScreen& pScreen, Grille& pGrille) {
    if (pGrille.IsBuilt()) {
        OpenNow(pScreen, pGrille);
        return;
    }
    pScreen.dessinController->StartRoutine(OpenOnceStarted(pScreen, &pGrille));
}

