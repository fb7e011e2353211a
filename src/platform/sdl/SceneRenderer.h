#pragma once

#include <SDL.h>

#include "platform/sdl/SdlTextRenderer.h"
#include "platform/sdl/SdlTextureCache.h"
#include "platform/sdl/ShapeGeometry.h"

class Camera;
class Canvas;
class Image;
class Label;
class Object;
class Scene;
struct Rect;

// Draws a scene with an SDL renderer: the camera's background, the world's
// sprite renderers (sorting order, then scene order), then every canvas by
// its sorting order with its images and labels in scene order.
class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* pRenderer);

    void Render(Scene& pScene);

private:
    void DrawWorld(Scene& pScene, const Camera* pCamera);
    void DrawCanvas(const Canvas& pCanvas);
    void DrawUiObject(const Object& pObject, float pScale);
    void DrawImage(const Image& pImage, const SDL_FRect& pRect, float pScale);
    void DrawLabel(const Label& pLabel, const SDL_FRect& pRect, float pScale);
    void Submit(SDL_Texture* pTexture);
    // A screen rectangle (y from the bottom) in SDL's pixels (y down).
    SDL_FRect ToSdl(const Rect& pRect) const;
    SDL_FPoint ToSdl(float pX, float pY) const;

    SDL_Renderer* renderer;
    SdlTextureCache textures;
    SdlTextRenderer texts;
    Mesh mesh;
    int outputHeight = 0;
};
