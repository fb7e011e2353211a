#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/sdl/SdlTextRenderer.h"
#include "platform/sdl/SdlTextureCache.h"
#include "platform/sdl/ShapeGeometry.h"

class Camera;
class Canvas;
class Image;
class Label;
class Object;
class ParticleBurst;
class Scene;
class SpriteRenderer;
struct Rect;
struct Vector2;

// Draws a scene with an SDL renderer: the camera's background, the world's
// sprite renderers and particle bursts (sorting order, then scene order), then
// every canvas by its sorting order with its images, labels and bursts in
// scene order, scroll views clipping their content.
class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* pRenderer);

    void Render(Scene& pScene);

private:
    void DrawWorld(Scene& pScene, const Camera* pCamera);
    void DrawCanvas(const Canvas& pCanvas);
    void DrawUiObject(const Object& pObject, float pScale);
    void DrawImage(const Image& pImage, const SDL_FRect& pRect, float pScale);
    // Anti-aliased ellipses and rounded rectangles, as a tinted mask when one can be made.
    SDL_Texture* SmoothShape(const Image& pImage, const SDL_FRect& pRect, float pScale, SDL_Color pColor);
    void DrawLabel(const Label& pLabel, const SDL_FRect& pScaledRect, float pScale, Vector2 pOwnScale);
    static Vector2 OwnScale(const Object& pObject);
    // Particles in their own space; pToScreen maps that space to SDL pixels.
    void DrawSprite(const SpriteRenderer& pSprite, const std::function<SDL_FPoint(Vector2)>& pToScreen);
    void DrawParticles(const ParticleBurst& pBurst, const std::function<SDL_FPoint(Vector2)>& pToScreen);
    void PushClip(const SDL_FRect& pRect);
    void PopClip();
    void ApplyClip();
    void Submit(SDL_Texture* pTexture);
    bool DrawAsRect(SDL_Texture* pTexture);
    // A screen rectangle (y from the bottom) in SDL's pixels (y down).
    SDL_FRect ToSdl(const Rect& pRect) const;
    SDL_FPoint ToSdl(float pX, float pY) const;

    SDL_Renderer* renderer;
    SdlTextureCache textures;
    SdlTextRenderer texts;
    Mesh mesh;
    std::vector<SDL_Rect> lstClips;
    // A polygon sprite's outline on screen, kept to spare an allocation per sprite and frame.
    std::vector<SDL_FPoint> lstPolygonPoints;
    int outputHeight = 0;
};
