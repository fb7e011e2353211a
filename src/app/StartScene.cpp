/*
 * Lays out the opening scene in code: an event system, a camera with a white background, and a
 * canvas that holds the video image and a loading screen. The controller sits on the canvas object
 * and gets pointers to both, so they have to stay in the tree as long as it uses them. Nothing
 * here starts the video or changes screens.
 */
#include "app/StartScene.h"

#include "app/LibraryLook.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "library/LoadingScreenController.h"

using namespace LibraryLook;

namespace {
// A row of paint drops under the name, as on the home screen.
void AddLoadingDrops(Object& pLoading) {
    for (int i = 0; i < 5; ++i) {
        // The five drops are centred on the middle one: x runs -240, -120, 0, 120, 240, which
        // leaves 50 between drops 70 wide. kPaint needs at least five entries.
        Object& drop = AddAt(pLoading, "imgLoadingDrop", {0.5f, 0.5f}, {70, 70}, {-240.0f + 120.0f * i, -220, 0});
        Image& image = drop.AddComponent<Image>();
        image.shape = Image::Shape::Ellipse;
        image.color = kPaint[i];
        image.raycastTarget = false;
    }
}

Object& BuildLoadingScreen(Object& pCanvas) {
    Object& loading = AddStretched(pCanvas, "loadingScene");
    loading.AddComponent<Image>().color = Color::White();
    AddLogoWord(AddAt(loading, "panLogo", {0.5f, 0.5f}, {1200, 300}, {0, 60, 0}), kInk);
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
    // Starts switched off, as its white background stretches over the whole canvas.
    controller.loadingScene->SetActive(false);
}
