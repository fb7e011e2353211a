#include "app/ManageScreen.h"

#include <algorithm>
#include <string>

#include "app/LibraryLook.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "library/MenuGestion.h"
#include "services/SoundManager.h"
#include "ui/AspectFitter.h"
#include "ui/TriggerAnimator.h"

using namespace LibraryLook;

namespace {
constexpr float kPictureHeight = 1080;
constexpr float kActionSize = 270;
// The buttons' column at the right edge, and the room kept left of the picture for the back button.
constexpr float kColumnWidth = 480;
constexpr float kLeftMargin = 220;
constexpr int kProgressMarks = 4;
const Color kLoading = Color::FromBytes(0x5B, 0x3F, 0x99, 0xE6);
const Color kMark = Color::FromBytes(0xFF, 0xD9, 0x3D);

// The picture shrinks into the bin, then is put back once the screen has gone.
void AddDeleteAnimation(Object& pFrame) {
    pFrame.AddComponent<TriggerAnimator>().AddAnimation("DeleteButtonPressed", [](Object& pTarget) {
        TweenOptions shrink;
        shrink.time = 0.7f;
        shrink.easeType = EaseType::easeInOutSine;
        pTarget.GetScene()->Tweens().ScaleTo(pTarget, {0.05f, 0.05f, 1}, shrink);
        TweenOptions restore;
        restore.time = 0.0f;
        restore.delay = 1.0f;
        pTarget.GetScene()->Tweens().ScaleTo(pTarget, Vector3::One(), restore);
    });
}

void AddLoadingPanel(Object& pScreen, MenuGestion& pMenu) {
    Object& panel = AddAt(pScreen, "panLoading", {0.5f, 0.5f}, {760, 460});
    AddRounded(panel, kLoading, 80);
    AddIcon(AddAt(panel, "imgCamera", {0.5f, 0.5f}, {200, 200}, {0, 70, 0}), "Library/camera").raycastTarget = false;
    for (int i = 0; i < kProgressMarks; ++i) {
        Object& mark = AddAt(panel, "imgProgress" + std::to_string(i), {0.5f, 0.5f}, {90, 90},
                             {(static_cast<float>(i) - (kProgressMarks - 1) * 0.5f) * 130.0f, -110, 0});
        Image& dot = mark.AddComponent<Image>();
        dot.shape = Image::Shape::Ellipse;
        dot.color = kMark;
        pMenu.tabProgress.push_back(&mark);
    }
    panel.SetActive(false);
    pMenu.panLoading = &panel;
}

void AddOverlay(Object& pOverlayObject, MenuGestion& pMenu) {
    Object& blocker = AddStretched(pOverlayObject, "rayBlocker");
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

    // The picture takes the room between the back button and the buttons' column.
    const Canvas* canvas = RectLayout::CanvasOf(screen);
    const float width = canvas ? canvas->CanvasRect().width : 2048.0f;
    const float room = width - kColumnWidth - kLeftMargin;
    const Vector2 pictureSize{std::min(room - 100, kPictureHeight * 4 / 3), std::min(kPictureHeight, (room - 100) * 0.85f)};
    Object& frame = AddAt(screen, "panPicture", {0, 0.5f}, {pictureSize.x + 60, pictureSize.y + 60}, {kLeftMargin + room * 0.5f, 0, 0});
    AddRounded(frame, kFrame, 70).raycastTarget = false;
    menu.imgDrawing = &AddRoundedPicture(frame, "imgDrawing", pictureSize, kFrame);
    // The frame hugs the picture's shape too.
    AspectFitter& hug = frame.AddComponent<AspectFitter>();
    hug.image = menu.imgDrawing;
    hug.maxSize = {pictureSize.x + 60, pictureSize.y + 60};
    AddDeleteAnimation(frame);
    menu._animationController = frame.GetComponent<TriggerAnimator>();

    const float column = -kColumnWidth * 0.5f;
    Button& edit = AddIconButton(screen, "btnEdit", "Library/pencil", {1, 0.5f}, kActionSize, {column, 340, 0});
    edit.AddListener([&menu] { menu.EditDrawing(); });
    Button& share = AddIconButton(screen, "btnExport", "Library/camera", {1, 0.5f}, kActionSize, {column, 0, 0});
    share.AddListener([&menu] { menu.ScreenCapture(); });
    Button& remove = AddIconButton(screen, "btnDelete", "Library/trash", {1, 0.5f}, kActionSize, {column, -340, 0});
    remove.AddListener([&menu] { menu.DeleteDrawing(); });
    menu.EditButton = &edit.GetObject();
    menu.DeleteButton = &remove.GetObject();

    AddLoadingPanel(screen, menu);
    AddOverlay(pOverlayObject, menu);
    screen.SetActive(false);
    return menu;
}
