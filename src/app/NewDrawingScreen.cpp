#include "app/NewDrawingScreen.h"

#include <string>

#include "app/LibraryLook.h"
#include "canvas/GridString.h"
#include "canvas/GridTextureRenderer.h"
#include "canvas/Grille.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Toggle.h"
#include "library/GridSizeItem.h"
#include "library/MenuNouveau.h"
#include "ui/NewDrawingBaloonAnimation.h"
#include "ui/ScrollBarGraphics.h"

using namespace LibraryLook;

namespace {
const Color kTile = Color::FromBytes(0xFF, 0xE9, 0xA8);
const Color kChosen = Color::FromBytes(0xFF, 0xB6, 0x27);
const Color kPreview[] = {Color::FromBytes(0xFF, 0xFF, 0xFF), Color::FromBytes(0xCF, 0xE4, 0xFF), Color::FromBytes(0xFF, 0xD6, 0xE4),
                          Color::FromBytes(0xD9, 0xF2, 0xC9)};

// An empty grid of that size with its triangles softly tinted, so the child sees how fine it is.
std::shared_ptr<Sprite> SizePicture(const Grille& pGrille, int pHeight) {
    std::vector<Color> colors;
    const int cells = pGrille.largeur * pGrille.hauteur;
    for (int i = 0; i < 2 * cells; ++i) colors.push_back(kPreview[(i + (i / (2 * pGrille.hauteur))) % 4]);
    return GridTextureRenderer::GetSprite(GridString::Write(pGrille.largeur, pGrille.hauteur, colors), pHeight);
}

GridSizeItem& AddSizeChoice(Object& pSet, ToggleGroup& pGroup, Grille& pGrille, int pIndex, Vector2 pAnchor, Vector3 pPosition, float pSize) {
    Object& object = AddAt(pSet, "GridSize" + std::to_string(pGrille.largeur) + "x" + std::to_string(pGrille.hauteur), pAnchor,
                           {pSize, pSize}, pPosition);
    Image& tile = AddRounded(object, kTile, pSize * 0.16f);
    Object& check = AddStretched(object, "imgChosen");
    Image& ring = AddRounded(check, kChosen, pSize * 0.16f);
    ring.raycastTarget = false;
    Image& picture = AddRoundedPicture(object, "imgSize", {pSize * 0.78f, pSize * 0.78f}, kTile);
    picture.sprite = SizePicture(pGrille, 160);
    Toggle& toggle = object.AddComponent<Toggle>();
    toggle.targetGraphic = &tile;
    toggle.graphic = &ring;
    toggle.SetGroup(&pGroup);
    GridSizeItem& item = object.AddComponent<GridSizeItem>();
    item.grille = &pGrille;
    item.spriteGrid = SizePicture(pGrille, 600);
    // Finer grids get a slightly bigger start button.
    item.scale = 0.86f + 0.035f * static_cast<float>(pIndex);
    return item;
}

Object& AddSet(Object& pScreen, const std::string& pName, ToggleGroup*& pGroup) {
    Object& set = AddStretched(pScreen, pName);
    pGroup = &set.AddComponent<ToggleGroup>();
    return set;
}
}  // namespace

MenuNouveau& BuildNewDrawingScreen(Object& pCanvasObject, const std::vector<Grille*>& pLstFreeGrilles) {
    Object& screen = AddStretched(pCanvasObject, "menuNouveau");
    screen.AddComponent<Image>().color = kSky;
    MenuNouveau& menu = screen.AddComponent<MenuNouveau>();
    const int count = static_cast<int>(pLstFreeGrilles.size());

    ToggleGroup* normalGroup = nullptr;
    Object& normal = AddSet(screen, "panNormalButtons", normalGroup);
    ToggleGroup* wideGroup = nullptr;
    Object& wide = AddSet(screen, "panWideButtons", wideGroup);
    std::vector<GridSizeItem*> normalItems;
    std::vector<GridSizeItem*> wideItems;
    for (int i = 0; i < count; ++i) {
        const float offset = (static_cast<float>(i) - (count - 1) * 0.5f);
        normalItems.push_back(&AddSizeChoice(normal, *normalGroup, *pLstFreeGrilles[i], i, {0.5f, 0}, {offset * 330.0f, 230, 0}, 290));
        wideItems.push_back(&AddSizeChoice(wide, *wideGroup, *pLstFreeGrilles[i], i, {0, 0.5f}, {330, -offset * 270.0f, 0}, 240));
    }
    menu._normalButtons = &normal;
    menu._iPhoneXButtons = &wide;
    const bool isWide = ScrollBarGraphics::ScreenAspect() > MenuNouveau::wideScreenAspect;
    const std::vector<GridSizeItem*>& shown = isWide ? wideItems : normalItems;
    if (!shown.empty()) menu.defaultItem = shown.front();

    // The start button bobs gently, as if floating: tap it to start drawing.
    Object& floating = AddAt(screen, "panStart", {0.5f, 0.5f}, {760, 760}, {isWide ? 120.0f : 0.0f, isWide ? 0.0f : 190.0f, 0});
    floating.AddComponent<NewDrawingBaloonAnimation>();
    Object& start = AddStretched(floating, "btnNewDrawing");
    Image& startImage = start.AddComponent<Image>();
    startImage.preserveAspect = true;
    menu.btnNewDrawing = &startImage;
    Button& startButton = start.AddComponent<Button>();
    startButton.targetGraphic = &startImage;
    startButton.AddListener([&menu] { menu.LaunchGame(); });
    AddIcon(AddAt(start, "imgPlay", {1, 0}, {230, 230}, {-40, 40, 0}), "Library/play").raycastTarget = false;
    screen.SetActive(false);
    return menu;
}
