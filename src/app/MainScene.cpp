#include "app/MainScene.h"

#include <array>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {
const Color kSky = Color::FromBytes(0xFF, 0xF4, 0xD9);
const std::array kPaintColors{Color::FromBytes(0xF2, 0x4B, 0x4B), Color::FromBytes(0xFF, 0xA6, 0x2B), Color::FromBytes(0xFF, 0xD9, 0x3D),
                              Color::FromBytes(0x4C, 0xC2, 0x6B), Color::FromBytes(0x3D, 0x8B, 0xF2)};

Object& AddStretched(Object& pParent, const char* pName) {
    Object& object = pParent.AddChild(pName);
    object.Rect() = RectTransform{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
    return object;
}

void AddBackground(Object& pCanvas) {
    Image& image = AddStretched(pCanvas, "imgBackground").AddComponent<Image>();
    image.color = kSky;
    image.raycastTarget = false;
}

void AddTitle(Object& pCanvas) {
    Object& title = pCanvas.AddChild("lblTitle");
    title.Rect() = RectTransform{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 420}};
    title.localPosition = {0, 160, 0};
    Label& label = title.AddComponent<Label>();
    label.text = "Tessary";
    label.fontSize = 300;
    label.bold = true;
    label.color = Color::FromBytes(0x5B, 0x3F, 0x99);
}

// A row of paint drops under the name, in the colours of the pots.
void AddPaintDrops(Object& pCanvas) {
    Object& row = pCanvas.AddChild("panPaintDrops");
    row.Rect() = RectTransform{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 160}};
    row.localPosition = {0, -200, 0};
    for (std::size_t i = 0; i < kPaintColors.size(); ++i) {
        Object& drop = row.AddChild("imgPaintDrop");
        drop.Rect() = RectTransform{{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {140, 140}};
        drop.localPosition = {90.0f + 180.0f * static_cast<float>(i), 0, 0};
        Image& image = drop.AddComponent<Image>();
        image.shape = Image::Shape::Ellipse;
        image.color = kPaintColors[i];
    }
}
}  // namespace

void BuildMainScene(Scene& pScene) {
    pScene.CreateObject("EventSystem").AddComponent<EventSystem>();
    Camera& camera = pScene.CreateObject("MainCamera").AddComponent<Camera>();
    camera.orthographicSize = 5.0f;
    camera.background = kSky;

    Object& canvasObject = pScene.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.referenceResolution = {2048, 1536};
    canvas.matchWidthOrHeight = 1.0f;
    AddBackground(canvasObject);
    AddTitle(canvasObject);
    AddPaintDrops(canvasObject);
}
