/*
 * Builds the tutorial editor's scene: the drawing grids in the middle, the tutorial list on the
 * left, the steps on the right, the colour palette at the bottom, and two panels that open on
 * demand. BuildEditorScene makes the grids first, because the step panel needs their drawing
 * controller and the new-tutorial panel needs one button per grid. It then links the controllers
 * to one another and returns pointers to parts that the scene holds. Widths are worked out from
 * the screen so that grids and palette stay between the side panels, and a resize repeats that
 * calculation for both.
 */
#include "app/EditorScene.h"

#include <algorithm>
#include <string>

#include "app/DrawingScreen.h"
#include "app/TutorialScreens.h"
#include "canvas/DessinController.h"
#include "canvas/GouachePalette.h"
#include "canvas/Grille.h"
#include "canvas/GrilleController.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "tutorials/ColorPaletteTuto.h"
#include "tutorials/ItemStepEditor.h"
#include "tutorials/ItemTutoEditor.h"
#include "tutorials/StepsController.h"
#include "tutorials/TutorialDataLoading.h"
#include "tutorials/TutorialEditorController.h"
#include "tutorials/YesNoPopup.h"
#include "ui/ResizeFollower.h"
#include "ui/UIFade.h"
#include "ui/UISlide.h"

namespace {

// The side panels have different widths, but the grids and the palette are centred, so the wider
// panel decides how much is kept free on both sides. Widening the list up to 600 therefore does
// not shrink the grids.
constexpr float kListWidth = 560.0f;
constexpr float kStepsWidth = 600.0f;
constexpr float kButtonHeight = 100.0f;
constexpr float kSwatch = 100.0f;
constexpr float kSmallestSwatch = 64.0f;
constexpr float kSwatchSpacing = 12.0f;
constexpr float kNewTutoPanelWidth = 1300.0f;
// The grid leaves room for the palette under it and the panels beside it.
constexpr float kGridShare = 0.78f;
constexpr float kPanelSlideTime = 0.3f;
constexpr float kPanelMargin = 20.0f;
// The canvas is fitted to the screen's height, so it is 1536 units high on any screen and only its
// width varies. The canvas itself, CanvasWidth and the conversion to pixels must use the same
// number.
constexpr float kReferenceHeight = 1536.0f;

const Color kPanel = Color::FromBytes(0xFF, 0xFC, 0xF5);
const Color kButton = Color::FromBytes(0x5B, 0x3F, 0x99);
const Color kStepBackground = Color::FromBytes(0xBF, 0xDC, 0xFF);
const Color kText = Color::FromBytes(0x33, 0x33, 0x33);

// Follows the parent's size; pSizeDelta is added to it, so negative values leave a margin.
RectTransform Stretched(Vector2 pSizeDelta = {0, 0}) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, pSizeDelta}; }
RectTransform Centred(Vector2 pSize) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pSize}; }
// Anchor and pivot are both at the top edge, so a position of -30 leaves exactly 30 between the
// parent's top and the element.
RectTransform AtTop(Vector2 pSize) { return {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, pSize}; }

// The label covers its whole parent and shows pText as it stands, without a lookup by text id.
Label& AddLabel(Object& pParent, const std::string& pText, float pSize, const Color& pColor = Color::White()) {
    Label& label = pParent.AddUiChild("lblText", Stretched()).AddComponent<Label>();
    label.text = pText;
    label.fontSize = pSize;
    label.color = pColor;
    return label;
}

Button& AddButton(Object& pParent, const std::string& pName, const std::string& pText, RectTransform pRect, Vector3 pPosition = {}) {
    Object& object = pParent.AddUiChild(pName, pRect, pPosition);
    Image& image = object.AddComponent<Image>();
    image.color = kButton;
    image.cornerRadius = 24.0f;
    AddLabel(object, pText, 40.0f);
    return object.AddComponent<Button>();
}

Image& AddPanel(Object& pObject, const Color& pColor = kPanel) {
    Image& image = pObject.AddComponent<Image>();
    image.color = pColor;
    image.cornerRadius = 30.0f;
    return image;
}

// Starts closed, so a panel given this fade is out of sight until it is opened. The group sits on
// the panel itself, which makes its children fade with it.
UIFade& AddFade(Object& pObject) {
    UIFade& fade = pObject.AddComponent<UIFade>();
    fade.closedAtStart = true;
    fade.canvasGroup = &pObject.AddComponent<CanvasGroup>();
    return fade;
}

// A vertical scrolling list in pParent's rectangle, below pTop canvas units.
Object& AddScrollList(Object& pParent, const std::string& pName, float pTop, float pSpacing) {
    // The pivot is at the top, so the list begins pTop below the parent's upper edge and ends 20
    // above its lower edge. For the steps panel, 1496 high with pTop 270, that gives 1496 - 290 =
    // 1206 of visible list.
    Object& viewport = pParent.AddUiChild(pName, {{0, 0}, {1, 1}, {0.5f, 1}, {-30, -pTop - 20}}, {0, -pTop, 0});
    viewport.AddComponent<Image>().color = Color::Clear();
    ScrollView& scroll = viewport.AddComponent<ScrollView>();
    scroll.horizontal = false;
    // The content starts with no height and takes it from its entries through fitHeight. Being
    // held at the top, it grows downwards and the first entry stays in place.
    Object& content = viewport.AddUiChild("Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}});
    VerticalLayoutGroup& layout = content.AddComponent<VerticalLayoutGroup>();
    layout.spacing = pSpacing;
    layout.padding.top = 10;
    layout.padding.bottom = 10;
    layout.childAlignment = TextAnchor::UpperCenter;
    layout.fitHeight = true;
    scroll.content = &content;
    return content;
}

// Measured from the parent's right edge to the button's centre, so pX has to be negative for the
// button to lie inside.
Button& AddSmallButton(Object& pParent, const std::string& pName, const std::string& pText, float pX) {
    return AddButton(pParent, pName, pText, {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {80, 80}}, {pX, 0, 0});
}

// Builds one row of the step list. The button actions refer to the row's own component, and the
// buttons are its children, so they go away together with it.
ItemStepEditor& BuildStepItem(Object& pParent) {
    Object& entry = pParent.AddUiChild("itemStep", Centred({kStepsWidth - 60, 170}));
    Image& background = AddPanel(entry, kStepBackground);
    ItemStepEditor& item = entry.AddComponent<ItemStepEditor>();
    item.targetImage = &background;
    Object& thumbnail = entry.AddUiChild("imgThumbnail", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {160, 128}}, {20, 0, 0});
    Image& picture = thumbnail.AddComponent<Image>();
    picture.preserveAspect = true;
    // The picture lets touches through to the row behind it.
    picture.raycastTarget = false;
    item.imgThumbnail = &picture;
    // With 80-wide buttons, these centres cover 290 to 210, 200 to 120 and 100 to 20 from the
    // right edge. The row is 540 wide and the picture ends 180 from the left, so 70 remain free
    // before the first button.
    AddSmallButton(entry, "btnUp", "^", -250).AddListener([&item] { item.MoveUp(); });
    AddSmallButton(entry, "btnDown", "v", -160).AddListener([&item] { item.MoveDown(); });
    AddSmallButton(entry, "btnDelete", "x", -60).AddListener([&item] { item.Delete(); });
    return item;
}

// The canvas matches the screen's height.
float CanvasWidth() { return kReferenceHeight * Screen::width / static_cast<float>(std::max(Screen::height, 1)); }

// The swatch size that keeps the palette between the two side panels (4:3
// screens leave less than a full row of big swatches there).
float SwatchSize(int pCount) {
    // Centred under the grid, the palette clears the wider panel on both sides.
    const float room = CanvasWidth() - 2 * (std::max(kListWidth, kStepsWidth) + 2 * kPanelMargin);
    // The 30 is the padding at both ends, and each swatch is counted with one spacing. On a 4:3
    // screen the canvas is 2048 wide and the room 2048 - 1280 = 768; nine swatches would then get
    // 738 / 9 - 12 = 70.
    const float fitting = (room - 30) / static_cast<float>(pCount) - kSwatchSpacing;
    // Wide screens stop at 100. On very narrow ones the lower limit wins over the clearance,
    // because a swatch has to stay large enough to press.
    return std::clamp(fitting, kSmallestSwatch, kSwatch);
}

// Sizes the palette and its swatches for the screen as it is now.
void FitPalette(Object& pPanel) {
    // Uses the same formula as BuildPalette, and the two have to be kept alike or the palette
    // would jump at the first resize. The children of the panel are the swatches, so anything else
    // added there would be resized as well.
    const int count = GouachePalette::Count();
    const float size = SwatchSize(count);
    pPanel.SetSizeDelta({count * (size + kSwatchSpacing) + 30, size + 30});
    for (const auto& swatch : pPanel.Children()) {
        swatch->SetSizeDelta({size, size});
        // The fill is 12 smaller than the swatch, which leaves a rim of 6 all round. The check
        // mark keeps its 34, since even the smallest fill, 64 - 12 = 52, has room for it.
        if (Object* fill = swatch->FindChild("imgColor")) fill->SetSizeDelta({size - 12, size - 12});
    }
}

// Builds one round toggle per palette colour, in palette order. The group ties them together as a
// single choice, and the first colour starts selected.
ColorPaletteTuto& BuildPalette(Object& pCanvas) {
    const int count = GouachePalette::Count();
    const float size = SwatchSize(count);
    Object& panel = pCanvas.AddUiChild("panPalette", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {count * (size + kSwatchSpacing) + 30, size + 30}}, {0, 12, 0});
    AddPanel(panel);
    ToggleGroup& group = panel.AddComponent<ToggleGroup>();
    HorizontalLayoutGroup& layout = panel.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = kSwatchSpacing;
    layout.padding = {15, 15, 15, 15};
    layout.childAlignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < count; ++i) {
        Object& swatch = panel.AddUiChild("tglColor" + GouachePalette::At(i).colorName, Centred({size, size}));
        Image& frame = swatch.AddComponent<Image>();
        frame.color = kText;
        frame.shape = Image::Shape::Ellipse;
        Image& fill = swatch.AddUiChild("imgColor", Centred({size - 12, size - 12})).AddComponent<Image>();
        fill.color = GouachePalette::At(i).color;
        fill.shape = Image::Shape::Ellipse;
        fill.raycastTarget = false;
        Image& mark = swatch.AddUiChild("imgCheck", Centred({34, 34})).AddComponent<Image>();
        // Yellow is picked by name but the other dark mark by position, as the last entry.
        // Reordering the palette therefore changes which colour gets it.
        mark.color = i == count - 1 || GouachePalette::At(i).colorName == "Yellow" ? kText : Color::White();
        mark.shape = Image::Shape::Ellipse;
        mark.raycastTarget = false;
        Toggle& toggle = swatch.AddComponent<Toggle>();
        toggle.graphic = &mark;
        toggle.isOn = i == 0;
        toggle.SetGroup(&group);
    }
    UISlide::AddClosed(panel, {0, -1.5f}, kPanelSlideTime);
    // Added after the swatches and the slide, so both are already on the panel when this component
    // is created.
    return panel.AddComponent<ColorPaletteTuto>();
}

// The dimmed panel covers the canvas and carries the fade, so the background and the question box
// appear and vanish together. Each of the three answers is passed to the popup, which decides what
// follows.
YesNoPopup& BuildPopup(Object& pCanvas) {
    Object& panel = pCanvas.AddUiChild("panYesNo", Stretched());
    panel.AddComponent<Image>().color = Color(0, 0, 0, 0.35f);
    Object& box = panel.AddUiChild("panQuestion", Centred({900, 460}));
    AddPanel(box);
    YesNoPopup& popup = panel.AddComponent<YesNoPopup>();
    popup.uiFade = &AddFade(panel);
    Object& question = box.AddUiChild("lblQuestion", AtTop({820, 200}), {0, -40, 0});
    Label& label = question.AddComponent<Label>();
    label.fontSize = 56.0f;
    label.color = kText;
    popup.lblQuestion = &label;
    // Three buttons of 240 at -280, 0 and 280 leave gaps of 40 and take 800 of the box's 900.
    const RectTransform bottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {240, kButtonHeight}};
    AddButton(box, "btnYes", "Oui", bottom, {-280, 50, 0}).AddListener([&popup] { popup.Yes(); });
    AddButton(box, "btnNo", "Non", bottom, {0, 50, 0}).AddListener([&popup] { popup.No(); });
    AddButton(box, "btnCancel", "Annuler", bottom, {280, 50, 0}).AddListener([&popup] { popup.Cancel(); });
    return popup;
}

// How far right of the centre the grid choice sits so that it clears the
// tutorial list, the author's starting point, on narrow screens.
float NewTutoPanelShift() {
    // The list ends at 580 and two more margins make 620. On a 4:3 screen a centred panel would
    // begin at (2048 - 1300) / 2 = 374, so it moves right by 246; at 16:9 it begins at about 715
    // and stays centred.
    const float listRight = kListWidth + 3 * kPanelMargin;
    return std::max(0.0f, listRight - (CanvasWidth() - kNewTutoPanelWidth) * 0.5f);
}

// Offers one button per grid in pGrilles. The vector is read during the call only, but the grids
// themselves are kept by the listeners and must outlive the panel.
UIFade& BuildNewTutoPanel(Object& pCanvas, TutorialEditorController& pEditor, const std::vector<Grille*>& pGrilles) {
    Object& panel = pCanvas.AddUiChild("panNewTuto", Centred({kNewTutoPanelWidth, 520}), {NewTutoPanelShift(), 0, 0});
    AddPanel(panel);
    Label& title = panel.AddUiChild("lblTitle", AtTop({1200, 120}), {0, -30, 0}).AddComponent<Label>();
    title.text = "Nouveau tutoriel : choisir la grille";
    title.fontSize = 52.0f;
    title.color = kText;
    const float width = 220.0f;
    // Centres the row: five grids start at -4 * 240 / 2 = -480 and end at 480, taking 1180 of the
    // panel's 1300. A sixth would need 1420, so the panel or the buttons would have to change.
    const float start = -(static_cast<float>(pGrilles.size()) - 1) * (width + 20) * 0.5f;
    for (size_t i = 0; i < pGrilles.size(); ++i) {
        // A pointer of its own for each turn of the loop, copied into the listener, so that each
        // button creates a tutorial on its own grid.
        Grille* grille = pGrilles[i];
        const std::string size = std::to_string(grille->largeur) + " x " + std::to_string(grille->hauteur);
        AddButton(panel, "btnGrille" + std::to_string(grille->largeur) + "x" + std::to_string(grille->hauteur), size,
                  Centred({width, 140}), {start + i * (width + 20), 10, 0})
            .AddListener([&pEditor, grille] { pEditor.CreateTuto(*grille); });
    }
    AddButton(panel, "btnCancelNewTuto", "Annuler", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, kButtonHeight}}, {0, 40, 0})
        .AddListener([&pEditor] { pEditor.CancelNewTutoPanel(); });
    return AddFade(panel);
}

InputField& BuildIdField(Object& pPanel) {
    Object& object = pPanel.AddUiChild("txtId", AtTop({kStepsWidth - 60, kButtonHeight}), {0, -30, 0});
    Image& frame = object.AddComponent<Image>();
    frame.color = Color::White();
    frame.cornerRadius = 20.0f;
    InputField& field = object.AddComponent<InputField>();
    field.textComponent = &AddLabel(object, "", 44.0f, kText);
    Label& hint = object.AddUiChild("lblPlaceholder", Stretched()).AddComponent<Label>();
    hint.text = "id";
    hint.fontSize = 44.0f;
    hint.color = Color::FromBytes(0x99, 0x99, 0x99);
    field.placeholder = &hint;
    return field;
}

StepsController& BuildStepPanel(Object& pCanvas, DessinController& pDessin) {
    // Held by the right edge and stretched over the canvas height; the negative size takes off 20
    // above and 20 below.
    Object& panel = pCanvas.AddUiChild("panSteps", {{1, 0}, {1, 1}, {1, 0.5f}, {kStepsWidth, -2 * kPanelMargin}}, {-kPanelMargin, 0, 0});
    AddPanel(panel);
    StepsController& steps = panel.AddComponent<StepsController>();
    steps.dessinController = &pDessin;
    steps.txtId = &BuildIdField(panel);
    AddButton(panel, "btnAddStep", "Ajouter une étape", AtTop({kStepsWidth - 60, kButtonHeight}), {0, -150, 0})
        .AddListener([&steps] { steps.AddStep(); });
    // The id field ends at 130 and the add button covers 150 to 250, so the list starts at 270
    // with the same gap of 20.
    steps.contentStepItems = &AddScrollList(panel, "scrSteps", 270, 16);
    // Serves as the template for step rows: each call builds a fresh row under the parent it is
    // given, so there is no hidden original in the scene.
    steps.templateItemStepEditor = [](Object& pParent) -> ItemStepEditor& { return BuildStepItem(pParent); };
    UISlide::AddClosed(panel, {1.2f, 0}, kPanelSlideTime);
    return steps;
}

// The grid stays centred on the screen, clear of the wider panel, in screen
// pixels (the canvas matches the screen's height).
void FitGrillesBetweenPanels(const std::vector<Grille*>& pGrilles) {
    // Panels are laid out in canvas units and grids in shares of the screen, so the panel width is
    // converted to pixels first. At 1024 by 768 the scale is 0.5, the wider panel with its margins
    // takes 320 pixels, and 384 remain between the two sides.
    const float canvasScale = static_cast<float>(std::max(Screen::height, 1)) / kReferenceHeight;
    const float widestPanel = (std::max(kListWidth, kStepsWidth) + 2 * kPanelMargin) * canvasScale;
    const float room = Screen::width - 2 * widestPanel;
    for (Grille* grille : pGrilles) {
        // The share of the screen's height at which the grid's width just fills the room. With
        // those 384 pixels, an 8 by 6 grid gets 384 / 1024 = 0.375.
        const float widest = room / (std::max(Screen::height, 1) * static_cast<float>(grille->largeur) / grille->hauteur);
        // The upper limit leaves space for the palette below. The lower one also covers a window
        // so narrow that the room is zero or negative, so the share stays positive.
        const float share = std::clamp(widest, 0.3f, kGridShare);
        grille->screenHeightRatioToOccupy = share;
        grille->screenHeightSmallRatioToOccupy = share;
        // A grid that is not built yet just keeps the new share; one that is already built has to
        // be fitted again for the change to show.
        if (grille->IsBuilt()) grille->FitToScreen();
    }
}

// The drawing screen's grids and input, without its pot toolbar: the editor has its own palette.
DrawingScreen BuildGrids(Scene& pScene) {
    DrawingScreen screen = BuildDrawingScreen(pScene);
    // Cuts the link that BuildDrawingScreen made, so the grid controller no longer refers to the
    // pot menu.
    screen.grilleController->menuInGame = nullptr;
    // The name has to match the one given to the canvas in the drawing screen's code. If it is not
    // found, the step is skipped.
    if (Object* toolbar = pScene.Find("canvasInGame")) toolbar->SetActive(false);
    // Comes after BuildDrawingScreen on purpose: that call sizes the grids to fit beside its
    // toolbar, and these shares replace the ones it set.
    FitGrillesBetweenPanels(screen.lstFreeGrilles);
    return screen;
}

}  // namespace

EditorScreen BuildEditorScene(Scene& pScene, const std::filesystem::path& pTutorialFolder) {
    pScene.CreateObject("EventSystem").AddComponent<EventSystem>();
    Camera& camera = pScene.CreateObject("MainCamera").AddComponent<Camera>();
    camera.orthographicSize = 5.0f;
    camera.background = Color::FromBytes(0xEE, 0xE8, 0xDC);
    DrawingScreen grids = BuildGrids(pScene);

    Object& canvasObject = pScene.CreateObject("canvasEditor");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.referenceResolution = {2048, kReferenceHeight};
    // Ties the canvas to the screen's height, which CanvasWidth and the pixel conversion above
    // take for granted.
    canvas.matchWidthOrHeight = 1.0f;
    canvas.sortingOrder = 2;
    TutorialDataLoading& loading = canvasObject.AddComponent<TutorialDataLoading>();
    loading.authoringMode = true;
    loading.dataFolder = pTutorialFolder;
    TutorialEditorController& editor = canvasObject.AddComponent<TutorialEditorController>();
    editor.grilleController = grids.grilleController;

    Object& list = canvasObject.AddUiChild("panTutoList", {{0, 0}, {0, 1}, {0, 0.5f}, {kListWidth, -2 * kPanelMargin}}, {kPanelMargin, 0, 0});
    AddPanel(list);
    AddButton(list, "btnNewTuto", "Nouveau tutoriel", AtTop({kListWidth - 60, kButtonHeight}), {0, -30, 0})
        .AddListener([&editor] { editor.ShowNewTutoPanel(); });
    // The button above takes 30 to 130 from the top, so a list starting at 150 leaves 20 between
    // them.
    editor.contentTutoItems = &AddScrollList(list, "scrTutos", 150, 20);
    editor.templateItemTutoEditor = [](Object& pParent) -> ItemTutoEditor& { return BuildTutoItem(pParent); };

    EditorScreen screen;
    screen.stepsController = &BuildStepPanel(canvasObject, *grids.dessinController);
    screen.colorPaletteTuto = &BuildPalette(canvasObject);
    // A window that changes shape: the grids and the palette fit again between the panels.
    canvasObject.AddComponent<ResizeFollower>().refit = [&palette = screen.colorPaletteTuto->GetObject(), grilles = grids.lstFreeGrilles] {
        // The grids are held as a copy of the vector, because the local it came from is gone when
        // a resize happens. The palette is a reference to the object in the scene, not to the
        // local screen structure.
        FitGrillesBetweenPanels(grilles);
        FitPalette(palette);
    };
    // Linked here because the step panel is built before the palette exists.
    screen.stepsController->colorPaletteTuto = screen.colorPaletteTuto;
    editor.stepsController = screen.stepsController;
    // Takes the controller's own list if it already has grids, and otherwise the one filled by
    // BuildDrawingScreen, so the panel gets its size buttons in both cases.
    editor.panNewTuto = &BuildNewTutoPanel(canvasObject, editor, grids.grilleController->tabGrilles.empty()
                                                                     ? grids.lstFreeGrilles
                                                                     : grids.grilleController->tabGrilles);
    screen.yesNoPopup = &BuildPopup(canvasObject);
    screen.tutorialEditorController = &editor;
    screen.grilleController = grids.grilleController;
    screen.dessinController = grids.dessinController;
    return screen;
}
