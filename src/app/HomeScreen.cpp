/*
 * Assembles the home screen and hands its menu the pointers and factories it needs to fill the
 * rows; no card is made here. Each row is a shelf around a scrolling viewport, whose content
 * combines a layout group, a RecycledRow and, on the viewport, a ScrollBarGraphics for paging. All
 * three work from the same item width and spacing, so these must change together. Row widths and
 * the paging's reference point depend on the window's shape, so one ResizeFollower per row refits
 * them, and another on the screen rebuilds the lists when a different number of cards fits.
 */
#include "app/HomeScreen.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/LibraryLook.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "library/DrawingItem.h"
#include "library/MenuAccueuil.h"
#include "library/NewDrawingButton.h"
#include "library/NewTutoButton.h"
#include "library/StorageNoticeSign.h"
#include "services/SoundManager.h"
#include "ui/BallonFlotteAnimation.h"
#include "ui/RecycledRow.h"
#include "ui/ResizeFollower.h"
#include "ui/ScaleOnIPhoneX.h"
#include "ui/ScrollBarGraphics.h"
#include "ui/TriggerAnimator.h"

using namespace LibraryLook;

namespace {
constexpr Vector2 kItemSize{440, 330};
constexpr int kRowPadding = 40;
// How much bigger the rows grow on very wide screens.
constexpr float kWideRowGrowth = 0.06f;
constexpr float kRowHeight = 400;
constexpr float kArrowSize = 180;
constexpr float kBadgeSize = 110;


// Item objects share the row's left-edge pivot, so that snapping lines up their left edges.
Object& AddRowItem(Object& pRow, const std::string& pName) {
    return pRow.AddUiChild(pName, RectTransform{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, kItemSize});
}

DrawingItem& BuildDrawingItem(Object& pRow, const std::optional<AudioClip>& pTapSound) {
    Object& object = AddRowItem(pRow, "DrawingItem");
    AddRounded(object, kFrame, 40);
    DrawingItem& item = object.AddComponent<DrawingItem>();
    // The picture is 40 units smaller than the card both ways, which leaves 20 units of frame on
    // each side.
    item.imgDrawing = &AddMattedPicture(object, "imgDrawing", {kItemSize.x - 40, kItemSize.y - 40}, 24);
    // The whole picture dims under the finger; the frame alone would hardly show it.
    item.targetImage = item.imgDrawing;
    // White as a tint leaves the picture's own colours unchanged.
    item.originalColor = Color::White();
    item.buttonAudio = pTapSound;
    return item;
}

// Shared by the two "new" buttons. Item must be a component with targetImage and originalColor;
// the latter gets the card's own colour, so that the stored colour and the one on show agree from
// the start.
template <typename Item>
Item& BuildRowButton(Object& pRow, const std::string& pName, const Color& pCardColor, const std::string& pIcon) {
    Object& object = AddRowItem(pRow, pName);
    Image& card = AddRounded(object, pCardColor, 40);
    Item& item = object.AddComponent<Item>();
    item.targetImage = &card;
    item.originalColor = pCardColor;
    AddIcon(AddAt(object, "imgIcon", {0.5f, 0.5f}, {190, 190}), pIcon).raycastTarget = false;
    return item;
}

struct Row {
    Object* content;
};

// Sizes a row for pFitting items and sets its paging's reference point: the
// first item's left edge, in screen pixels.
void FitRow(Object& pShelf, Object& pViewport, ScrollBarGraphics& pPaging, RecycledRow& pRecycled, int pFitting) {
    // Spacing lies only between items, hence one less than there are items, and the padding counts
    // on both sides. Three items give 3 * 440 + 80 = 1400 plus two spacings.
    const float viewWidth = pFitting * (kItemSize.x + ScrollBarGraphics::itemSpacing) - ScrollBarGraphics::itemSpacing + 2 * kRowPadding;
    pShelf.SetSizeDelta({viewWidth + 40, kRowHeight});
    pViewport.SetSizeDelta({viewWidth, kRowHeight});
    pPaging._fittingItemCount = pFitting;
    pRecycled.pageSize = pFitting;
    const Canvas* canvas = RectLayout::CanvasOf(pViewport);
    // Padding is in canvas units but the reference point is in pixels, so both the canvas factor
    // and the shelf's own scale apply. With a canvas factor of 0.5 and a shelf grown to 1.06, the
    // 40 units become 21.2 pixels. Without a canvas, one unit counts as one pixel.
    const float scale = (canvas ? canvas->ScaleFactor() : 1.0f) * pShelf.localScale.x;
    // Read after the sizes are set, because the viewport's left edge moves with its width.
    pPaging._pivotPointX = static_cast<int>(std::lround(RectLayout::ScreenRect(pViewport).x + kRowPadding * scale));
}

// Builds one paged row and returns the content object that the cards go into. pFitting serves the
// first fit only: the refit below works out the count again from the screen's shape.
Row BuildRow(Object& pScreen, const std::string& pName, float pY, int pFitting, const Color& pShelfColor, const std::string& pBadge) {
    Object& shelf = AddAt(pScreen, "pan" + pName, {0.5f, 0.5f}, {0, kRowHeight}, {0, pY, 0});
    // Very wide screens leave room enough for bigger cards.
    shelf.AddComponent<ScaleOnIPhoneX>().scaleBy = {kWideRowGrowth, kWideRowGrowth};
    AddRounded(shelf, pShelfColor, 60).raycastTarget = false;
    // On the shelf's corner, clear of the first card.
    AddIcon(AddAt(shelf, "imgBadge", {0, 1}, {kBadgeSize, kBadgeSize}, {-8, 8, 0}), pBadge).raycastTarget = false;

    Object& viewport = AddAt(shelf, "scroll" + pName, {0.5f, 0.5f}, {0, kRowHeight});
    // Transparent, but it catches the drags that start between two items.
    viewport.AddComponent<Image>().color = Color::Clear();
    ScrollView& view = viewport.AddComponent<ScrollView>();
    view.vertical = false;
    view.decelerationRate = 0.05f;
    Object& content = viewport.AddUiChild(pName + "Content", RectTransform{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, kItemSize.y}});
    auto& layout = content.AddComponent<HorizontalLayoutGroup>();
    layout.padding.left = kRowPadding;
    layout.padding.right = kRowPadding;
    // The same constant goes into the recycling step and FitRow's width; if one differed, cards,
    // recycling and page stops would drift apart.
    layout.spacing = ScrollBarGraphics::itemSpacing;
    layout.childAlignment = TextAnchor::MiddleLeft;
    layout.fitWidth = true;
    view.content = &content;
    // Objects for the cards around the screen only; the others are room in the layout.
    RecycledRow& recycled = content.AddComponent<RecycledRow>();
    // Distance from one card's left edge to the next, so the spacing is included.
    recycled.step = kItemSize.x + ScrollBarGraphics::itemSpacing;

    ScrollBarGraphics& paging = viewport.AddComponent<ScrollBarGraphics>();
    paging._scrollRect = &view;
    // An inactive object of one card's size, there for the paging to refer to and not to be seen.
    Object& stepTemplate = AddAt(shelf, "itemTemplate", {0.5f, 0.5f}, kItemSize);
    stepTemplate.SetActive(false);
    paging._imageTemplate = &stepTemplate;
    paging._timeForTransition = 0.35f;
    paging._timeForSnap = 0.3f;
    paging._snapSensitivity = 300.0f;
    // The arrows sit outside the shelf: half their size plus 20 puts their centres 110 units
    // beyond its edges.
    Button& left = AddIconButton(shelf, "btnLeft", "Library/arrow_left", {0, 0.5f}, kArrowSize, {-kArrowSize * 0.5f - 20, 0, 0});
    Button& right = AddIconButton(shelf, "btnRight", "Library/arrow_right", {1, 0.5f}, kArrowSize, {kArrowSize * 0.5f + 20, 0, 0});
    // The sign runs against the arrow's direction: left passes 1 and right passes -1.
    left.AddListener([&paging] { paging.MoveFeed(1); });
    right.AddListener([&paging] { paging.MoveFeed(-1); });
    paging.LeftArrow = &left.GetObject();
    paging.RightArrow = &right.GetObject();
    FitRow(shelf, viewport, paging, recycled, pFitting);
    // Again once the shelf's shape adapter has acted, and after every resize.
    ResizeFollower& follower = viewport.AddComponent<ResizeFollower>();
    follower.refitAtStart = true;
    // The references stay good as long as the row does, since shelf, viewport, content and their
    // components all belong to one subtree, and the follower itself sits on the viewport.
    follower.refit = [&shelf, &viewport, &paging, &recycled] {
        FitRow(shelf, viewport, paging, recycled, ScrollBarGraphics::FittingItemCount(ScrollBarGraphics::ScreenAspect()));
    };
    return {&content};
}

// A row of round decorations under the name; eggs are a little taller than wide.
void AddDots(Object& pLogo, const std::string& pName, const std::vector<Color>& pColors, float pY, float pSize, bool pEggs = false) {
    // Divides 1000 units into equal slots and puts each dot in the middle of its slot. Five
    // colours give slots of 200 and centres at -400, -200, 0, 200 and 400. An empty list makes no
    // dots, as the loop never runs.
    const float step = 1000.0f / static_cast<float>(pColors.size());
    for (std::size_t i = 0; i < pColors.size(); ++i) {
        Object& dot = AddAt(pLogo, pName, {0.5f, 0.5f}, {pSize, pEggs ? pSize * 1.25f : pSize},
                            {-500 + step * (static_cast<float>(i) + 0.5f), pY, 0});
        Image& image = dot.AddComponent<Image>();
        image.shape = Image::Shape::Ellipse;
        image.color = pColors[i];
        image.raycastTarget = false;
    }
}

Object& AddLogo(Object& pScreen, const std::string& pName) {
    // The seasonal logos all get this same place and size, so they lie on top of one another and
    // only one should be active at a time.
    Object& logo = AddAt(pScreen, pName, {0.5f, 1}, {1200, 300}, {0, -200, 0});
    return logo;
}

// Three little dances of the Easter eggs, one chosen each time home shows.
void AddEasterAnimations(Object& pLogo) {
    TriggerAnimator& animator = pLogo.AddComponent<TriggerAnimator>();
    for (int i = 0; i < 3; ++i) {
        // The callback looks the eggs up by name each time it plays, so it keeps no pointers to
        // them and skips the logo's word. The name must match the one BuildLogos gives to AddDots.
        animator.AddAnimation("AnimPaque" + std::to_string(i), [i](Object& pTarget) {
            TweenOptions options;
            options.time = 1.0f;
            int n = 0;
            for (const auto& child : pTarget.Children()) {
                if (child->name != "imgEgg") continue;
                // Dances 0 and 2 start with the first egg, with delays of 0, 0.12 and so on up to
                // 0.48; dance 1 starts with the last. The 4 stands for the last index of five
                // eggs: a sixth would get a negative delay there.
                options.delay = 0.12f * static_cast<float>(i == 1 ? 4 - n : n);
                // Dance 2 keeps the order of dance 0 and differs by its stronger punch.
                const float amount = i == 2 ? 0.35f : 0.2f;
                pTarget.GetScene()->Tweens().PunchScale(*child, {amount, amount, 0}, options);
                ++n;
            }
        });
    }
}

void BuildLogos(Object& pScreen, MenuAccueuil& pMenu) {
    Object& normal = AddLogo(pScreen, "logoNormal");
    AddLogoWord(normal, kInk);
    // Takes the whole of kPaint, so the number of drops and their spacing follow the palette.
    AddDots(normal, "imgPaintDrop", {std::begin(kPaint), std::end(kPaint)}, -150, 54);
    pMenu.logoNormal = &normal;

    Object& noel = AddLogo(pScreen, "logoNoel");
    AddLogoWord(noel, Color::FromBytes(0xD6, 0x28, 0x28));
    AddDots(noel, "imgSnow", std::vector<Color>(7, kSea), 150, 40);
    AddDots(noel, "imgBauble", {Color::FromBytes(0xD6, 0x28, 0x28), Color::FromBytes(0x2E, 0x9E, 0x5B), Color::FromBytes(0xFF, 0xD9, 0x3D)}, -150, 60);
    pMenu.logoNoel = &noel;

    Object& easter = AddLogo(pScreen, "logoEaster");
    AddLogoWord(easter, Color::FromBytes(0x9B, 0x6B, 0xD9));
    AddDots(easter, "imgEgg", {Color::FromBytes(0xF2, 0x8B, 0xB0), Color::FromBytes(0xA8, 0xE0, 0x63), Color::FromBytes(0x8E, 0xC9, 0xF5),
                               Color::FromBytes(0xFF, 0xD9, 0x3D), Color::FromBytes(0xC3, 0xA6, 0xF2)},
            -150, 60, true);
    AddEasterAnimations(easter);
    pMenu.logoEaster = &easter;

    Object& halloween = AddLogo(pScreen, "logoHalloween");
    AddLogoWord(halloween, Color::FromBytes(0xF2, 0x7A, 0x1A));
    AddDots(halloween, "imgPumpkin", std::vector<Color>(3, Color::FromBytes(0xF2, 0x7A, 0x1A)), -150, 70);
    pMenu.logoHalloween = &halloween;
}

Object& BuildDashboardEntry(Object& pCanvasObject) {
    Object& panel = AddAt(pCanvasObject, "panDashboard", {1, 1}, {230, 230}, {-150, -150, 0});
    Button& parents = AddIconButton(panel, "btnParents", "Library/parents", {0.5f, 0.5f}, 190);
    // Small, on the padlock's lower-left edge: a parent notices it, a child is not alarmed.
    Button& sign = AddIconButton(panel, "btnStorageNotice", "Library/notice", {0, 0}, 90, {40, 40, 0});
    // Passes the press on to the padlock, so the sign needs no action of its own and both do
    // whatever is bound to btnParents.
    sign.AddListener([&parents] { parents.Click(); });
    sign.GetObject().SetActive(false);
    panel.AddComponent<StorageNoticeSign>().imgSign = &sign.GetObject();
    return panel;
}
}  // namespace

MenuAccueuil& BuildHomeScreen(Object& pCanvasObject) {
    Object& screen = AddStretched(pCanvasObject, "menuAccueuil");
    // Opaque and catching the pointer: the drawing below neither shows nor paints.
    screen.AddComponent<Image>().color = kSky;
    MenuAccueuil& menu = screen.AddComponent<MenuAccueuil>();
    const int fitting = ScrollBarGraphics::FittingItemCount(ScrollBarGraphics::ScreenAspect());

    BuildLogos(screen, menu);
    Object& balloon = AddAt(screen, "panBalloon", {0, 1}, {150, 250}, {190, -230, 0});
    Object& shape = AddStretched(balloon, "imgBalloon");
    AddIcon(shape, "Library/balloon").raycastTarget = false;
    shape.AddComponent<BallonFlotteAnimation>();

    // The row centres are 470 units apart and a row is 400 high, which leaves 70 between shelves,
    // or 46 once both have grown by 6%.
    const Row free = BuildRow(screen, "Liberty", 70, fitting, kShelf, "Library/brush");
    const Row tuto = BuildRow(screen, "Tuto", -400, fitting, kShelf, "Library/star");
    menu.LibertyContentParent = free.content;
    menu.TutoContentParent = tuto.content;
    // Loaded once: every rebuild makes a thumbnail per drawing.
    const std::optional<AudioClip> tapSound = SoundManager::Load("Sounds/ThumbnailTap");
    // The factories run after this function has returned, so the sound is captured by value; a
    // reference to the local would dangle. The row is passed in at each call.
    menu.drawingItemTemplate = [tapSound](Object& pRow) -> DrawingItem& { return BuildDrawingItem(pRow, tapSound); };
    menu.newDrawingButtonTemplate = [](Object& pRow) -> NewDrawingButton& {
        return BuildRowButton<NewDrawingButton>(pRow, "NewDrawingButton", kSun, "Library/plus");
    };
    menu.newTutoButtonTemplate = [](Object& pRow) -> NewTutoButton& {
        return BuildRowButton<NewTutoButton>(pRow, "NewTutoButton", kSea, "Library/star");
    };
    // A child of the canvas object and not of the screen, so switching the screen's object off
    // leaves it on; the menu gets a pointer to handle it separately.
    menu.panDashboard = &BuildDashboardEntry(pCanvasObject);
    // A window that changes shape may fit another number of cards.
    screen.AddComponent<ResizeFollower>().refit = [&menu] {
        const int fittingNow = ScrollBarGraphics::FittingItemCount(ScrollBarGraphics::ScreenAspect());
        // Most resizes leave the count as it is, and rebuilding every card for them would be
        // wasted work. The new count is stored before the refresh, so the rebuild already finds
        // it.
        if (fittingNow == menu.fittingCount) return;
        menu.fittingCount = fittingNow;
        menu.RefreshDrawingList();
    };
    return menu;
}
