/*
 * Builds the opening scene: an event system, a camera and a canvas that holds the video image and
 * the loading screen. A LoadingScreenController on the canvas object gets pointers to both, and
 * the loading screen starts switched off. Positions are in units of the canvas's 2048 by 1536
 * reference size.
 */
#include "app/StartScene.h"

#include "app/LibraryLook.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "library/LoadingScreenController.h"

using namespace LibraryLook;

namespace {
// The intro's last picture, in the same canvas units (the video fills the
// screen's height): the hexagon, the name under it and the row of drops, so
// that the loading screen takes over from the video without a jump.
constexpr Vector3 kHexagonAt{0, 169, 0};
constexpr Vector2 kHexagonSize{645, 559};
constexpr Vector3 kNameAt{0, -360, 0};
constexpr float kNameFontSize = 230;
// The drops are 70 high, so they span -595 to -525, just under the name's box, which ends at -510.
constexpr float kDropsY = -560;
constexpr float kDropStep = 150;

void AddLoadingDrops(Object& pLoading) {
    for (int i = 0; i < 5; ++i) {
        // The drops stand at -300, -150, 0, 150 and 300, which centres the row. Each takes its own
        // kPaint entry, so a longer row needs as many colours.
        Object& drop = AddAt(pLoading, "imgLoadingDrop", {0.5f, 0.5f}, {70, 70}, {-2 * kDropStep + kDropStep * i, kDropsY, 0});
        Image& image = drop.AddComponent<Image>();
        image.shape = Image::Shape::Ellipse;
        image.color = kPaint[i];
        image.raycastTarget = false;
    }
}

Object& BuildLoadingScreen(Object& pCanvas) {
    Object& loading = AddStretched(pCanvas, "loadingScene");
    // White like the camera's background, so the surroundings keep their colour when this screen
    // appears.
    loading.AddComponent<Image>().color = Color::White();
    Object& hexagon = AddAt(loading, "imgLogoHexagon", {0.5f, 0.5f}, kHexagonSize, kHexagonAt);
    AddIcon(hexagon, "Library/logo_hexagon").raycastTarget = false;
    AddLogoWord(AddAt(loading, "panLogo", {0.5f, 0.5f}, {1400, 300}, kNameAt), kInk).fontSize = kNameFontSize;
    AddLoadingDrops(loading);
    return loading;
}
}  // namespace

void BuildStartScene(Scene& pScene) {
    pScene.CreateObject("EventSystem").AddComponent<EventSystem>();
    Camera& camera = pScene.CreateObject("MainCamera").AddComponent<Camera>();
    camera.background = Color::White();
    Object& canvasObject = pScene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.referenceResolution = {2048, 1536};
    Object& video = AddAt(canvasObject, "imgVideo", {0.5f, 0.5f}, {2048, 1152});
    Image& image = video.AddComponent<Image>();
    image.raycastTarget = false;
    LoadingScreenController& controller = canvasObject.AddComponent<LoadingScreenController>();
    controller.imgVideo = &image;
    controller.loadingScene = &BuildLoadingScreen(canvasObject);
    // The hexagon, the name and the drops all hang from this one object, so a single switch hides
    // or shows them together.
    controller.loadingScene->SetActive(false);
}
