/*
 * Lays out the screen for one drawing: the framed picture beside a column of five buttons, with
 * sizes worked out once from the canvas. The frame, the buttons, the loading panel and the print
 * message share one anchor, the middle of the left edge, so the frame's local position can be
 * reused to place or move the others against it. The buttons call methods of MenuGestion, which
 * receives the parts it drives through its fields. The touch blocker, the flash and the share
 * panel go on the separate overlay object, so hiding the screen does not hide them.
 */
#include "app/ManageScreen.h"

#include <algorithm>
#include <string>

#include "app/LibraryLook.h"
#include "app/ParentLook.h"
#include "app/SharePanelScreen.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "library/MenuGestion.h"
#include "services/SoundManager.h"
#include "services/TranslatedText.h"
#include "ui/PictureFitter.h"
#include "ui/TriggerAnimator.h"

using namespace LibraryLook;

namespace {
constexpr float kActionSize = 250;
// Five actions in one column fit the screen's height.
constexpr float kActionStep = 290;
// The picture and the buttons' column make one group, centred on the screen
// but clear of the back button at the top-left corner.
constexpr float kBackRoom = 240;
constexpr float kSideMargin = 110;
// Kept below the picture as well as above it, since the picture is centred on the screen's height.
constexpr float kTopMargin = 150;
constexpr float kColumnGap = 130;
constexpr float kFrameBorder = 30;
// The mat inside gets this radius less the border, 70 - 30 = 40, so the two curves share a centre
// and the border keeps its width round the corners.
constexpr float kFrameRadius = 70;
// The widest free-drawing grid (8 x 6).
constexpr float kWidestPictureShape = 4.0f / 3.0f;
constexpr int kProgressMarks = 4;
// Opaque: the drawing under it would blur the camera and the marks.
const Color kLoading = Color::FromBytes(0x5B, 0x3F, 0x99);
const Color kMark = Color::FromBytes(0xFF, 0xD9, 0x3D);
// Where the marks will appear, so that the child sees how far the picture has come.
const Color kMarkTrack = Color::FromBytes(0x7E, 0x66, 0xB5);

// The picture shrinks into the bin, then is put back once the screen has gone.
// The bin and the frame share their anchor, so their local positions compare.
void AddDeleteAnimation(Object& pFrame, const Object& pBin) {
    pFrame.AddComponent<TriggerAnimator>().AddAnimation("DeleteButtonPressed", [&pBin](Object& pTarget) {
        // Read when the trigger fires, before the move starts, because the last tween needs the
        // place to return to.
        const Vector3 home = pTarget.localPosition;
        TweenManager& tweens = pTarget.GetScene()->Tweens();
        TweenOptions shrink;
        shrink.time = 0.7f;
        shrink.easeType = EaseType::easeInOutSine;
        tweens.ScaleTo(pTarget, {0.05f, 0.05f, 1}, shrink);
        shrink.isLocal = true;
        tweens.MoveTo(pTarget, pBin.localPosition, shrink);
        TweenOptions restore;
        restore.time = 0.0f;
        // The delay counts from the trigger, not from the end of the shrink: 0.7 s of shrinking,
        // 0.3 s at the bin, then a jump back in zero time.
        restore.delay = 1.0f;
        tweens.ScaleTo(pTarget, Vector3::One(), restore);
        restore.isLocal = true;
        tweens.MoveTo(pTarget, home, restore);
    });
}

void AddDot(Object& pObject, const Color& pColor) {
    Image& dot = pObject.AddComponent<Image>();
    dot.shape = Image::Shape::Ellipse;
    dot.color = pColor;
    dot.raycastTarget = false;
}

// Over the picture that is being made.
void AddLoadingPanel(Object& pScreen, MenuGestion& pMenu, const Object& pFrame) {
    Object& panel = AddAt(pScreen, "panLoading", {0, 0.5f}, {760, 460}, pFrame.localPosition);
    AddRounded(panel, kLoading, 80);
    AddIcon(AddAt(panel, "imgCamera", {0.5f, 0.5f}, {200, 200}, {0, 70, 0}), "Library/camera").raycastTarget = false;
    for (int i = 0; i < kProgressMarks; ++i) {
        // Centres the row: the four marks land at x = -195, -65, 65 and 195, with 40 units between
        // the 90-unit dots.
        const Vector3 position{(static_cast<float>(i) - (kProgressMarks - 1) * 0.5f) * 130.0f, -110, 0};
        AddDot(AddAt(panel, "imgProgressTrack", {0.5f, 0.5f}, {90, 90}, position), kMarkTrack);
        Object& mark = AddAt(panel, "imgProgress" + std::to_string(i), {0.5f, 0.5f}, {90, 90}, position);
        AddDot(mark, kMark);
        pMenu.tabProgress.push_back(&mark);
    }
    panel.SetActive(false);
    pMenu.panLoading = &panel;
}

// Over the bottom of the picture: how a print ended, in words for the parent.
void AddPrintMessage(Object& pScreen, MenuGestion& pMenu, const Object& pFrame, Vector2 pFrameSize) {
    const Vector2 size{std::min(pFrameSize.x - 80.0f, 1200.0f), 190.0f};
    // Puts the panel's lower edge 60 units above the frame's: for a frame 988.5 high, y = -494.25
    // + 95 + 60 = -339.25.
    const Vector3 position = pFrame.localPosition + Vector3{0, -pFrameSize.y * 0.5f + size.y * 0.5f + 60.0f, 0};
    Object& panel = AddAt(pScreen, "panPrintMessage", {0, 0.5f}, size, position);
    AddRounded(panel, kInk, 60).raycastTarget = false;
    Label& text = ParentLook::AddText(panel, "lblPrintMessage", "", {0.5f, 0.5f}, {size.x - 80.0f, size.y - 40.0f}, {}, 56.0f,
                                      Color::White());
    pMenu.lblPrintMessage = &text.GetObject().AddComponent<TranslatedText>();
    panel.SetActive(false);
}

void AddOverlay(Object& pOverlayObject, MenuGestion& pMenu) {
    Object& blocker = AddStretched(pOverlayObject, "rayBlocker");
    // Invisible but still an image, so that touches have something to land on while the blocker is
    // active.
    blocker.AddComponent<Image>().color = Color::Clear();
    blocker.SetActive(false);
    pMenu._rayBlocker = &blocker;
    Image& flash = AddStretched(pOverlayObject, "imgFlash").AddComponent<Image>();
    flash.raycastTarget = false;
    flash.color = Color::White().WithAlpha(0.0f);
    flash.SetEnabled(false);
    pMenu.imgFlash = &flash;
}
}  // namespace

MenuGestion& BuildManageScreen(Object& pCanvasObject, Object& pOverlayObject) {
    Object& screen = AddStretched(pCanvasObject, "menuGestion");
    screen.AddComponent<Image>().color = kSky;
    MenuGestion& menu = screen.AddComponent<MenuGestion>();
    menu.screenCaptureAudio = SoundManager::Load("Sounds/CameraShutter");

    const Canvas* canvas = RectLayout::CanvasOf(screen);
    const float width = canvas ? canvas->CanvasRect().width : 2048.0f;
    const float height = canvas ? canvas->CanvasRect().height : 1536.0f;
    // The width left for the frame once the back button, the right margin, the gap and the buttons
    // are taken: 2048 - 240 - 110 - 130 - 250 = 1318 on the reference canvas.
    const float room = width - kBackRoom - kSideMargin - kColumnGap - kActionSize;
    // The tighter of the height and width limits wins. On the 2048x1536 reference that is
    // min(1176, 988.5 - 60) = 928.5, so the frame is 1298 x 988.5; on a canvas 3072 wide the
    // height limit of 1176 wins.
    const float pictureHeight = std::min(height - 2 * (kTopMargin + kFrameBorder), room / kWidestPictureShape - 2 * kFrameBorder);
    const Vector2 frameSize{pictureHeight * kWidestPictureShape + 2 * kFrameBorder, pictureHeight + 2 * kFrameBorder};
    const float groupWidth = frameSize.x + kColumnGap + kActionSize;
    // Centring alone would start the 1678-unit group of the reference canvas at 185, inside the
    // back button's room, so 240 wins; on a canvas 3072 wide the group is 2008 wide and starts at
    // 532.
    const float groupLeft = std::max(kBackRoom, (width - groupWidth) * 0.5f);
    Object& frame = AddAt(screen, "panPicture", {0, 0.5f}, frameSize, {groupLeft + frameSize.x * 0.5f, 0, 0});
    AddRounded(frame, kFrame, kFrameRadius).raycastTarget = false;
    const Vector2 matSize{frameSize.x - 2 * kFrameBorder, frameSize.y - 2 * kFrameBorder};
    menu.imgDrawing = &AddMattedPicture(frame, "imgDrawing", matSize, kFrameRadius - kFrameBorder);
    // The frame hugs the picture's shape too.
    PictureFitter& hug = frame.AddComponent<PictureFitter>();
    hug.image = menu.imgDrawing;
    hug.maxSize = frameSize;

    const float column = groupLeft + groupWidth - kActionSize * 0.5f;
    Button& edit = AddIconButton(screen, "btnEdit", "Library/pencil", {0, 0.5f}, kActionSize, {column, 2 * kActionStep, 0});
    edit.AddListener([&menu] { menu.EditDrawing(); });
    Button& share = AddIconButton(screen, "btnExport", "Library/camera", {0, 0.5f}, kActionSize, {column, kActionStep, 0});
    share.AddListener([&menu] { menu.ScreenCapture(); });
    Button& print = AddIconButton(screen, "btnPrint", "Library/printer", {0, 0.5f}, kActionSize, {column, 0, 0});
    print.AddListener([&menu] { menu.Print(); });
    Button& link = AddIconButton(screen, "btnShareLink", "Library/share", {0, 0.5f}, kActionSize, {column, -kActionStep, 0});
    link.AddListener([&menu] { menu.ShareDrawing(); });
    Button& remove = AddIconButton(screen, "btnDelete", "Library/trash", {0, 0.5f}, kActionSize, {column, -2 * kActionStep, 0});
    remove.AddListener([&menu] { menu.DeleteDrawing(); });
    AddDeleteAnimation(frame, remove.GetObject());
    // The animator exists only after AddDeleteAnimation, which in turn needs the bin button, so
    // this order has to stay.
    menu._animationController = frame.GetComponent<TriggerAnimator>();
    menu.EditButton = &edit.GetObject();
    menu.DeleteButton = &remove.GetObject();

    AddLoadingPanel(screen, menu, frame);
    AddPrintMessage(screen, menu, frame, frameSize);
    AddOverlay(pOverlayObject, menu);
    menu.sharePanel = &BuildSharePanel(pOverlayObject);
    screen.SetActive(false);
    return menu;
}
