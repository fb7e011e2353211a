#include "app/NewDrawingScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/LibraryLook.h"
#include "canvas/GridString.h"
#include "canvas/GridTextureRenderer.h"
#include "canvas/Grille.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Toggle.h"
#include "library/GridSizeItem.h"
#include "library/MenuNouveau.h"
#include "ui/BallonFlotteAnimation.h"
#include "ui/MoveOnIPhoneX.h"
#include "ui/PictureFitter.h"
#include "ui/ResizeFollower.h"
#include "ui/ScrollBarGraphics.h"

using namespace LibraryLook;

namespace {
const Color kTile = Color::FromBytes(0xFF, 0xE9, 0xA8);
const Color kChosen = Color::FromBytes(0xFF, 0x9F, 0x1C);
// Bright enough to count the triangles from across the room. Each size has a
// colour of its own besides white, so that the close sizes (196, 224 and 240
// cells) are told apart at a glance, and the start button wears it too.
struct PreviewColors {
    Color light;
    Color deep;
};
const PreviewColors kPreviews[] = {
    {Color::FromBytes(0x9E, 0xD3, 0xFF), Color::FromBytes(0x3D, 0x8B, 0xF2)},  // blue
    {Color::FromBytes(0xB8, 0xE8, 0x86), Color::FromBytes(0x4C, 0xB0, 0x3A)},  // green
    {Color::FromBytes(0xFF, 0xB3, 0xCF), Color::FromBytes(0xE8, 0x4A, 0x8A)},  // pink
    {Color::FromBytes(0xD6, 0xC0, 0xFF), Color::FromBytes(0x8A, 0x5C, 0xE0)},  // purple
    {Color::FromBytes(0x9F, 0xE8, 0xDF), Color::FromBytes(0x17, 0xA5, 0x94)},  // teal
};
// Every size choice draws its cells at the same size: bigger grids look bigger.
constexpr float kCellSizeInColumn = 17;
constexpr float kCellSizeInRow = 22;
constexpr float kTilePadding = 26;
constexpr float kTileGap = 36;
constexpr float kColumnLeft = 190;
constexpr float kRowBottom = 70;
constexpr float kScreenMargin = 70;
// The back button's corner, kept free on ordinary screens.
constexpr float kBackRoom = 220;
constexpr float kStagePadding = 60;
constexpr float kPlaySize = 280;
constexpr float kPlayGap = 50;
// The widest free-drawing grid (8 x 6).
constexpr float kWidestGridShape = 4.0f / 3.0f;
// Smaller than the room, so that the bobbing and the punch stay on the shelf.
constexpr float kStartShareOfRoom = 0.88f;
// Pixels per cell of the pictures: the tiles and the start button draw them smaller.
constexpr int kPictureCellPixels = 44;
constexpr float kPictureCornerShare = 0.07f;

// How much of the pixel at (pX, pY) lies inside a rectangle of pWidth x pHeight with corners of pRadius.
float RoundedCoverage(int pX, int pY, int pWidth, int pHeight, float pRadius) {
    const float x = static_cast<float>(pX) + 0.5f;
    const float y = static_cast<float>(pY) + 0.5f;
    const float dx = std::max({pRadius - x, x - (static_cast<float>(pWidth) - pRadius), 0.0f});
    const float dy = std::max({pRadius - y, y - (static_cast<float>(pHeight) - pRadius), 0.0f});
    return std::clamp(pRadius - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
}

// The picture made transparent outside rounded corners, so that it needs no mask.
std::shared_ptr<Sprite> Rounded(const std::shared_ptr<Sprite>& pPicture) {
    if (!pPicture || !pPicture->texture) return pPicture;
    const Texture& source = *pPicture->texture;
    const int width = source.Width();
    const int height = source.Height();
    const float radius = static_cast<float>(std::min(width, height)) * kPictureCornerShare;
    auto rounded = std::make_shared<Texture>(width, height, true);
    const std::uint8_t* from = source.Data();
    std::uint8_t* to = rounded->Data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, from += source.Channels(), to += 4) {
            std::copy(from, from + 3, to);
            to[3] = static_cast<std::uint8_t>(std::lround(255.0f * RoundedCoverage(x, y, width, height, radius)));
        }
    }
    rounded->Apply();
    return Sprite::Create(rounded);
}

// An empty grid of that size with its triangles brightly tinted, so the child sees how fine it is.
std::shared_ptr<Sprite> SizePicture(const Grille& pGrille, std::size_t pIndex) {
    const PreviewColors& preview = kPreviews[pIndex % std::size(kPreviews)];
    const Color tints[] = {Color::White(), preview.light, preview.deep, preview.light};
    std::vector<Color> colors;
    const int cells = pGrille.largeur * pGrille.hauteur;
    // Triangles come column by column; each column starts one colour further, whatever its height.
    const int perColumn = 2 * pGrille.hauteur;
    for (int i = 0; i < 2 * cells; ++i) colors.push_back(tints[(i % perColumn + i / perColumn) % 4]);
    return Rounded(GridTextureRenderer::GetSprite(GridString::Write(pGrille.largeur, pGrille.hauteur, colors),
                                                  pGrille.hauteur * kPictureCellPixels));
}

Vector2 TileSize(const Grille& pGrille, float pCellSize) {
    return {static_cast<float>(pGrille.largeur) * pCellSize + 2 * kTilePadding, static_cast<float>(pGrille.hauteur) * pCellSize + 2 * kTilePadding};
}

// Where a tile sits in its slot: centred, or standing on the slot's bottom edge.
struct TilePlace {
    Vector2 slot;
    Vector2 tile;
    bool onBottom = false;
};

// One size choice: a tile the size of its grid in a slot that catches taps around it too.
GridSizeItem& AddSizeChoice(Object& pSet, ToggleGroup& pGroup, Grille& pGrille, const std::shared_ptr<Sprite>& pPicture, int pIndex,
                            Vector2 pAnchor, Vector3 pPosition, const TilePlace& pPlace) {
    Object& object = AddAt(pSet, "GridSize" + std::to_string(pGrille.largeur) + "x" + std::to_string(pGrille.hauteur), pAnchor,
                           pPlace.slot, pPosition);
    object.AddComponent<Image>().color = Color::Clear();
    const Vector3 tilePosition{0, pPlace.onBottom ? (kTileGap + pPlace.tile.y) * 0.5f : 0, 0};
    Object& tileObject = AddAt(object, "imgTile", {0.5f, pPlace.onBottom ? 0.0f : 0.5f}, pPlace.tile, tilePosition);
    Image& tile = AddRounded(tileObject, kTile, kTilePadding * 1.6f);
    tile.raycastTarget = false;
    Image& ring = AddRounded(AddStretched(tileObject, "imgChosen"), kChosen, kTilePadding * 1.6f);
    ring.raycastTarget = false;
    Object& pictureObject = tileObject.AddUiChild("imgSize", RectTransform{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * kTilePadding, -2 * kTilePadding}});
    Image& picture = pictureObject.AddComponent<Image>();
    picture.sprite = pPicture;
    picture.raycastTarget = false;
    Toggle& toggle = object.AddComponent<Toggle>();
    toggle.targetGraphic = &tile;
    toggle.graphic = &ring;
    toggle.SetGroup(&pGroup);
    GridSizeItem& item = object.AddComponent<GridSizeItem>();
    item.grille = &pGrille;
    item.spriteGrid = pPicture;
    // Finer grids get a slightly bigger start button.
    item.scale = 0.9f + 0.025f * static_cast<float>(pIndex);
    return item;
}

Object& AddSet(Object& pScreen, const std::string& pName, ToggleGroup*& pGroup) {
    Object& set = AddStretched(pScreen, pName);
    pGroup = &set.AddComponent<ToggleGroup>();
    return set;
}

float ColumnWidth(const std::vector<Grille*>& pGrilles) {
    float width = 0;
    for (const Grille* grille : pGrilles) width = std::max(width, TileSize(*grille, kCellSizeInColumn).x);
    return width;
}

// Wide screens: a column at the left edge, smallest on top, centred on the screen's height.
std::vector<GridSizeItem*> AddColumn(Object& pSet, ToggleGroup& pGroup, const std::vector<Grille*>& pGrilles,
                                     const std::vector<std::shared_ptr<Sprite>>& pPictures) {
    const float width = ColumnWidth(pGrilles);
    float height = kTileGap * static_cast<float>(pGrilles.size());
    for (const Grille* grille : pGrilles) height += TileSize(*grille, kCellSizeInColumn).y;
    float top = height * 0.5f;
    std::vector<GridSizeItem*> items;
    for (std::size_t i = 0; i < pGrilles.size(); ++i) {
        const Vector2 tile = TileSize(*pGrilles[i], kCellSizeInColumn);
        const TilePlace place{{width + kTileGap, tile.y + kTileGap}, tile};
        const Vector3 centre{kColumnLeft + width * 0.5f, top - place.slot.y * 0.5f, 0};
        items.push_back(&AddSizeChoice(pSet, pGroup, *pGrilles[i], pPictures[i], static_cast<int>(i), {0, 0.5f}, centre, place));
        top -= place.slot.y;
    }
    return items;
}

float RowHeight(const std::vector<Grille*>& pGrilles) {
    float height = 0;
    for (const Grille* grille : pGrilles) height = std::max(height, TileSize(*grille, kCellSizeInRow).y);
    return height;
}

// Ordinary screens: a row along the bottom edge, smallest on the left, standing on one line.
std::vector<GridSizeItem*> AddRow(Object& pSet, ToggleGroup& pGroup, const std::vector<Grille*>& pGrilles,
                                  const std::vector<std::shared_ptr<Sprite>>& pPictures) {
    float width = kTileGap * static_cast<float>(pGrilles.size());
    for (const Grille* grille : pGrilles) width += TileSize(*grille, kCellSizeInRow).x;
    float left = -width * 0.5f;
    const float height = RowHeight(pGrilles);
    std::vector<GridSizeItem*> items;
    for (std::size_t i = 0; i < pGrilles.size(); ++i) {
        const Vector2 tile = TileSize(*pGrilles[i], kCellSizeInRow);
        // Every slot is as tall as the tallest tile: the small ones catch taps above them too.
        const TilePlace place{{tile.x + kTileGap, height + kTileGap}, tile, true};
        const Vector3 centre{left + place.slot.x * 0.5f, kRowBottom + place.slot.y * 0.5f, 0};
        items.push_back(&AddSizeChoice(pSet, pGroup, *pGrilles[i], pPictures[i], static_cast<int>(i), {0.5f, 0}, centre, place));
        left += place.slot.x;
    }
    return items;
}

// The room left for the start button, in canvas units from the screen's bottom-left corner.
Rect StageRect(const Object& pScreen, const std::vector<Grille*>& pGrilles, bool pIsWide) {
    const Canvas* canvas = RectLayout::CanvasOf(pScreen);
    const Rect screen = canvas ? canvas->CanvasRect() : Rect{0, 0, 2048, 1536};
    if (pIsWide) {
        // The column moves in with the back button on the longest screens.
        const float notch = ScreenShapeAdapter::Aspect() >= ScreenShapeAdapter::wideAspect ? kNotchMargin : 0.0f;
        const float left = kColumnLeft + notch + ColumnWidth(pGrilles) + kScreenMargin;
        return {left, kScreenMargin, screen.width - left - kScreenMargin, screen.height - 2 * kScreenMargin};
    }
    const float bottom = kRowBottom + RowHeight(pGrilles) + kTileGap + kScreenMargin;
    return {kBackRoom, bottom, screen.width - 2 * kBackRoom, screen.height - bottom - kScreenMargin};
}

// The start button's objects, sized by FitStart.
struct StartButton {
    Object* stage;
    Object* floating;
    Object* start;
    PictureFitter* fitter;
};

// Places the shelf on the room left for it and sizes the start button to fill it.
void FitStart(const StartButton& pStart, const Rect& pStage) {
    pStart.stage->SetSizeDelta({pStage.width, pStage.height});
    pStart.stage->localPosition = {pStage.x, pStage.y, 0};
    const float height =
        std::min(pStage.height - 2 * kStagePadding, (pStage.width - 2 * kStagePadding - kPlayGap - kPlaySize) / kWidestGridShape);
    const Vector2 shown = Vector2{height * kWidestGridShape, height} * kStartShareOfRoom;
    pStart.floating->SetSizeDelta(shown);
    pStart.start->SetSizeDelta(shown);
    pStart.fitter->maxSize = shown;
}

// The start button shows the chosen grid on a shelf, with the play sign beside it.
StartButton AddStart(Object& pScreen, MenuNouveau& pMenu, const Rect& pStage) {
    Object& stage = pScreen.AddUiChild("panStage", RectTransform{{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    AddRounded(stage, kShelf, 70).raycastTarget = false;
    Object& floating = AddAt(stage, "panStart", {0.5f, 0.5f}, {}, {-(kPlayGap + kPlaySize) * 0.5f, 0, 0});
    // A quicker, smaller bob than the home balloon's, about the button's own place.
    BallonFlotteAnimation& bob = floating.AddComponent<BallonFlotteAnimation>();
    bob.tickTimeRange = {1.5f, 3.0f};
    bob.amplitudeRange = {0.01f, 0.04f};
    bob.followSpeed = 0.5f;
    bob.aroundStartPosition = true;
    Object& start = AddAt(floating, "btnNewDrawing", {0.5f, 0.5f}, {});
    Image& startImage = start.AddComponent<Image>();
    startImage.preserveAspect = true;
    PictureFitter& fitter = start.AddComponent<PictureFitter>();
    fitter.image = &startImage;
    const StartButton button{&stage, &floating, &start, &fitter};
    FitStart(button, pStage);
    pMenu.btnNewDrawing = &startImage;
    Button& startButton = start.AddComponent<Button>();
    startButton.targetGraphic = &startImage;
    startButton.AddListener([&pMenu] { pMenu.LaunchGame(); });
    Button& play = AddIconButton(start, "btnPlay", "Library/play", {1, 0}, kPlaySize, {kPlayGap + kPlaySize * 0.5f, kPlaySize * 0.5f, 0});
    play.AddListener([&pMenu] { pMenu.LaunchGame(); });
    return button;
}

// After a resize: the set of choices for the new shape, with the same grid chosen, and the start button refitted.
void FollowScreenShape(MenuNouveau& pMenu, const StartButton& pStart, const std::vector<Grille*>& pGrilles) {
    const bool isWide = ScrollBarGraphics::ScreenAspect() > MenuNouveau::wideScreenAspect;
    pMenu._normalButtons->SetActive(!isWide);
    pMenu._iPhoneXButtons->SetActive(isWide);
    FitStart(pStart, StageRect(pMenu.GetObject(), pGrilles, isWide));
    Object& shown = isWide ? *pMenu._iPhoneXButtons : *pMenu._normalButtons;
    for (GridSizeItem* item : shown.GetComponentsInChildren<GridSizeItem>(true)) {
        if (item->grille != pMenu.currentGrille) continue;
        if (Toggle* toggle = item->GetObject().GetComponent<Toggle>()) toggle->SetIsOnWithoutNotify(true);
        pMenu.SelectGrille(item);
    }
}
}  // namespace

MenuNouveau& BuildNewDrawingScreen(Object& pCanvasObject, const std::vector<Grille*>& pLstFreeGrilles) {
    Object& screen = AddStretched(pCanvasObject, "menuNouveau");
    screen.AddComponent<Image>().color = kSky;
    MenuNouveau& menu = screen.AddComponent<MenuNouveau>();
    std::vector<std::shared_ptr<Sprite>> pictures;
    for (std::size_t i = 0; i < pLstFreeGrilles.size(); ++i) pictures.push_back(SizePicture(*pLstFreeGrilles[i], i));

    const bool isWide = ScrollBarGraphics::ScreenAspect() > MenuNouveau::wideScreenAspect;
    const StartButton start = AddStart(screen, menu, StageRect(screen, pLstFreeGrilles, isWide));
    ToggleGroup* normalGroup = nullptr;
    Object& normal = AddSet(screen, "panNormalButtons", normalGroup);
    const std::vector<GridSizeItem*> normalItems = AddRow(normal, *normalGroup, pLstFreeGrilles, pictures);
    ToggleGroup* wideGroup = nullptr;
    Object& wide = AddSet(screen, "panWideButtons", wideGroup);
    const std::vector<GridSizeItem*> wideItems = AddColumn(wide, *wideGroup, pLstFreeGrilles, pictures);
    wide.AddComponent<MoveOnIPhoneX>().moveBy = {kNotchMargin, 0};
    menu._normalButtons = &normal;
    menu._iPhoneXButtons = &wide;
    const std::vector<GridSizeItem*>& shown = isWide ? wideItems : normalItems;
    if (!shown.empty()) menu.defaultItem = shown.front();
    screen.AddComponent<ResizeFollower>().refit = [&menu, start, pLstFreeGrilles] { FollowScreenShape(menu, start, pLstFreeGrilles); };
    screen.SetActive(false);
    return menu;
}
