/*
 * Builds the tutorial part of the interface as object trees and wires it to the drawing screen.
 * BuildTutorialMenu makes a vertically scrolling page with a row per category, itself scrolling
 * sideways, and hands the menu BuildTutoItem as the way to make tiles. AddTutorialPlayer puts the
 * player beside the drawing controller and connects the two through callbacks. The callbacks hold
 * references to components, so those components have to live as long as the callbacks can be
 * called.
 */
#include "app/TutorialScreens.h"

#include <algorithm>

#include "app/DrawingScreen.h"
#include "app/LibraryLook.h"
#include "canvas/DessinController.h"
#include "canvas/GouachePalette.h"
#include "canvas/GrilleController.h"
#include "engine/Object.h"
#include "engine/ParticleBurst.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "services/SoundManager.h"
#include "tutorials/ItemTutoEditor.h"
#include "tutorials/ListCategoryTutorial.h"
#include "tutorials/MenuTutorials.h"
#include "tutorials/TutorialController.h"
#include "tutorials/TutorialDataLoading.h"
#include "ui/ScrollArrows.h"
#include "ui/SecondScrollRect.h"

namespace {

// These sizes depend on one another: a row of 340 less the gap of 30 leaves a strip 310 high, in
// which a tile of 260 has 25 above and below.
constexpr float kRowHeight = 340.0f;
constexpr float kTileSize = 260.0f;
constexpr float kIconSize = 236.0f;
constexpr float kRowMargin = 60.0f;
// The rows start right of the back button, which stays in the top-left corner.
constexpr float kBackButtonRoom = 180.0f;
// The vertical content: categories start at 1760 above its bottom and take
// one row each; taller than the screen, it scrolls.
constexpr float kCategoriesHeight = 1800.0f;
// The scroll arrows: a touch target like the back button's, the upper one below it.
constexpr float kArrowSize = 150.0f;
constexpr float kArrowMargin = 24.0f;
constexpr float kUpArrowTop = 330.0f;

const Color kMenuBackground = Color::FromBytes(0xFF, 0xF4, 0xD9);
const Color kRowColors[] = {
    Color::FromBytes(0xFF, 0xD6, 0xD6), Color::FromBytes(0xD6, 0xEB, 0xFF), Color::FromBytes(0xFF, 0xEC, 0xC2),
    Color::FromBytes(0xD9, 0xF2, 0xD0), Color::FromBytes(0xF6, 0xD9, 0xF2), Color::FromBytes(0xD0, 0xF0, 0xEC),
};

// Fills the parent: the anchors lie on its opposite corners, and the size added to that span is
// zero.
RectTransform Stretched() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}}; }

void ConfigureStars(ParticleBurst& pStars, const std::vector<Color>& pColors) {
    pStars.burstCount = 80;
    pStars.maxParticles = 120;
    pStars.minSpeed = 3.0f;
    pStars.maxSpeed = 8.0f;
    pStars.gravity = {0.0f, -4.0f};
    pStars.minLifetime = 1.4f;
    pStars.maxLifetime = 2.2f;
    pStars.startSize = 0.8f;
    pStars.endSize = 0.35f;
    pStars.sortingOrder = 20;
    pStars.sprite = Sprite::FromResource("Tutorial/star");
    pStars.tabParticleColors = pColors;
}

// Every pot colour but black and white: bright stars.
std::vector<Color> StarColors() {
    std::vector<Color> colors;
    for (const auto& entry : GouachePalette::Colors()) {
        // Matched by name, so renaming these two in the palette would let them in among the stars.
        if (entry.colorName != "Black" && entry.colorName != "White") colors.push_back(entry.color);
    }
    return colors;
}

ListCategoryTutorial& AddCategory(Object& pParent, const TutorialCategory& pCategory, const Color& pStripColor) {
    // The pivot is on the top edge, so a row's position names its top. No vertical position is set
    // here.
    Object& row = pParent.AddUiChild("category" + pCategory.name, {{0, 0.5f}, {1, 0.5f}, {0.5f, 1.0f}, {0, kRowHeight}});
    ListCategoryTutorial& category = row.AddComponent<ListCategoryTutorial>();
    category.tabDrawingIds = pCategory.tabDrawingIds;
    category.seasonChristmas = pCategory.seasonChristmas;
    category.seasonEaster = pCategory.seasonEaster;
    category.seasonHalloween = pCategory.seasonHalloween;
    category.seasonSpring = pCategory.seasonSpring;
    category.androidOnly = pCategory.androidOnly;

    // The inset is 2 * 60 + 180 = 300, or 150 a side when centred. The shift of 90 to the right
    // turns that into 240 on the left, room for the back button plus a margin, and 60 on the
    // right.
    const float inset = 2 * kRowMargin + kBackButtonRoom;
    const Vector3 shift{kBackButtonRoom * 0.5f, 0, 0};
    Object& strip = row.AddUiChild("imgStrip", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-inset, -30}}, shift);
    Image& stripImage = strip.AddComponent<Image>();
    stripImage.color = pStripColor;
    stripImage.cornerRadius = 60.0f;
    stripImage.raycastTarget = false;

    // Narrower than the strip by 40, so the scrolling tiles stay 20 inside its rounded ends on
    // both sides.
    Object& viewport = row.AddUiChild("scrRow", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-inset - 40, -30}}, shift);
    viewport.AddComponent<Image>().color = Color::Clear();
    ScrollView& scroll = viewport.AddComponent<ScrollView>();
    scroll.vertical = false;
    // A mostly vertical drag on a row scrolls the categories instead.
    viewport.AddComponent<SecondScrollRect>();
    // Anchored and pivoted at the left edge with no width of its own: fitWidth lets the layout set
    // the width from the tiles, and the content grows to the right.
    Object& content = viewport.AddUiChild("Content", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, kTileSize}});
    HorizontalLayoutGroup& layout = content.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 30.0f;
    layout.padding.left = 30;
    layout.padding.right = 30;
    layout.childAlignment = TextAnchor::MiddleLeft;
    layout.fitWidth = true;
    scroll.content = &content;
    return category;
}

// Arrows in the margin left of the rows, below the back button and at the
// bottom: they show that the page goes on and page it a row at a time.
void AddScrollArrows(Object& pScreen, ScrollView& pScroll) {
    ScrollArrows& arrows = pScreen.AddComponent<ScrollArrows>();
    arrows.scrollView = &pScroll;
    arrows.step = kRowHeight;
    // Comes to 90 + 24 = 114, in the margin left of the strips, which begin at 240. The lower
    // arrow's height is worked out likewise: half its size plus the margin, 75 + 24 = 99.
    const float x = kBackButtonRoom * 0.5f + kArrowMargin;
    Button& up = LibraryLook::AddIconButton(pScreen, "btnScrollUp", "Library/arrow_up", {0, 1}, kArrowSize, {x, -kUpArrowTop, 0});
    Button& down = LibraryLook::AddIconButton(pScreen, "btnScrollDown", "Library/arrow_down", {0, 0}, kArrowSize,
                                              {x, kArrowSize * 0.5f + kArrowMargin, 0});
    up.AddListener([&arrows] { arrows.Scroll(-1); });
    down.AddListener([&arrows] { arrows.Scroll(1); });
    arrows.btnUp = &up.GetObject();
    arrows.btnDown = &down.GetObject();
}

}  // namespace

// The flags after the drawing ids go by position: Christmas, Easter, Halloween, spring. The order
// of the list also decides the row colours. The list is built on the first call and lives until
// the program ends, so callers may keep the reference.
const std::vector<TutorialCategory>& TutorialCategories() {
    static const std::vector<TutorialCategory> categories{
        {"Animals", {"cat", "dog", "fish", "bird", "turtle", "elephant"}},
        {"Vehicles", {"car", "boat", "rocket", "train", "plane"}},
        {"Food", {"apple", "strawberry", "carrot", "icecream", "cake"}},
        {"Outdoors", {"house", "sun", "tree", "rainbow"}},
        {"Spring", {"flower", "butterfly", "ladybug"}, false, false, false, true},
        {"Christmas", {"christmastree", "snowman", "gift"}, true},
        {"Easter", {"egg", "bunny", "chick"}, false, true},
        {"Halloween", {"pumpkin", "bat", "ghost"}, false, false, true},
    };
    return categories;
}

TutorialController& AddTutorialPlayer(const DrawingScreen& pScreen) {
    // The drawing screen must already have both its controllers, as they are used here without a
    // test.
    Object& controllerObject = pScreen.dessinController->GetObject();
    TutorialController& player = controllerObject.AddComponent<TutorialController>();
    player.menuInGame = pScreen.menuInGame;
    player.tabParticleColors = StarColors();
    ParticleBurst& stars = controllerObject.AddChild("starParticles").AddComponent<ParticleBurst>();
    ConfigureStars(stars, player.tabParticleColors);
    player.starParticles = &stars;
    // The grid starts a tutorial and the drawing controller asks whether one is running through
    // these two functions, so neither needs to hold the player itself.
    pScreen.grilleController->startTutorial = [&player](const TutoData& pTutoData, Grille& pGrille) { player.StartTuto(pTutoData, pGrille); };
    pScreen.dessinController->isInTutorial = [&player] { return player.IsInTutorial(); };
    return player;
}

ItemTutoEditor& BuildTutoItem(Object& pParent) {
    Object& tile = pParent.AddUiChild("itemTuto", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {kTileSize, kTileSize}});
    Image& background = tile.AddComponent<Image>();
    background.cornerRadius = 30.0f;
    background.color = ItemTutoEditor::deselectedColor;
    ItemTutoEditor& item = tile.AddComponent<ItemTutoEditor>();
    item.targetImage = &background;
    Object& icon = tile.AddUiChild("imgIcon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {kIconSize, kIconSize}});
    Image& iconImage = icon.AddComponent<Image>();
    iconImage.preserveAspect = true;
    // Lets taps on the picture through to the tile's background, which is the item's target image.
    iconImage.raycastTarget = false;
    item.imgIcon = &iconImage;
    item.buttonAudio = SoundManager::Load("Sounds/ThumbnailTap");
    // Centred 20 in from the tile's top-right corner on both axes; at 70 wide it reaches 15 beyond
    // the tile's edge.
    Object& deleteButton = tile.AddUiChild("btnDelete", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {70, 70}}, {-20, -20, 0});
    Image& cross = deleteButton.AddComponent<Image>();
    cross.shape = Image::Shape::Ellipse;
    cross.color = Color::FromBytes(0xE5, 0x39, 0x35);
    Label& mark = deleteButton.AddUiChild("lblDelete", Stretched()).AddComponent<Label>();
    mark.text = "x";
    mark.fontSize = 44.0f;
    deleteButton.AddComponent<Button>().AddListener([&item] { item.Delete(); });
    // Shown by the entry once it knows it is in the editor.
    deleteButton.SetActive(false);
    item.btnDelete = &deleteButton;
    return item;
}

MenuTutorials& BuildTutorialMenu(Object& pCanvasObject) {
    Object& screen = pCanvasObject.AddUiChild("menuTutorials", Stretched());
    screen.AddComponent<Image>().color = kMenuBackground;
    screen.AddComponent<TutorialDataLoading>();
    MenuTutorials& menu = screen.AddComponent<MenuTutorials>();
    // The menu gets a function rather than a finished tile, so a new tile is built with its own
    // button and callbacks at each call.
    menu.templateItemTutoEditor = [](Object& pParent) -> ItemTutoEditor& { return BuildTutoItem(pParent); };

    Object& viewport = screen.AddUiChild("scrCategories", Stretched());
    // Catches drags in the margins beside the rows.
    viewport.AddComponent<Image>().color = Color::Clear();
    ScrollView& scroll = viewport.AddComponent<ScrollView>();
    scroll.horizontal = false;
    // Hangs from the top edge of the viewport, so a greater height extends it downwards and the
    // top stays in place.
    Object& content = viewport.AddUiChild("panContent", {{0, 1}, {1, 1}, {0.5f, 1.0f}, {0, kCategoriesHeight}});
    scroll.content = &content;
    // Categories are placed from this point, 1760 up to the first one's top;
    // the content grows downwards when more rows show than fit above it.
    Object& origin = content.AddUiChild("panCategories", {{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}});
    int index = 0;
    int shownRows = 0;
    for (const auto& category : TutorialCategories()) {
        // Rows are built for categories out of season too, and the colour index counts them, so a
        // category keeps its colour all year. With eight categories and six colours, Easter and
        // Halloween reuse the first two.
        const ListCategoryTutorial& row = AddCategory(origin, category, kRowColors[index++ % std::size(kRowColors)]);
        // Counts the rows expected to show, by season and platform, as these alone need room on
        // the page.
        if (row.InSeasonForDrawings() && (!category.androidOnly || MenuTutorials::RunsOnAndroid())) ++shownRows;
    }
    // With the first top at 1760 there is room for 1700, exactly five rows. Six need 2040, an
    // overflow of 340; with five or fewer, max keeps the page from shrinking.
    const float overflow = std::max(0.0f, shownRows * kRowHeight - (MenuTutorials::firstCategoryY - kRowMargin));
    // The origin is tied to the content's bottom, so it rises by the same amount as the content
    // grows. The first row thus stays 40 below the top: 1800 - 1760, or 2140 - 2100 with six rows.
    origin.localPosition = {0, overflow, 0};
    content.SetSizeDelta({0, kCategoriesHeight + overflow});
    AddScrollArrows(screen, scroll);
    // Returned switched off; the menu stays hidden until something activates its screen.
    screen.SetActive(false);
    return menu;
}
