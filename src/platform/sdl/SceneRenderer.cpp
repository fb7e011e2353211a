/*
 * Draws one frame of a scene through SDL: the camera's background, then the world's sprites and
 * particles, then the canvases in sorting order on top. The draw methods build their triangles in
 * one shared mesh, and Submit() draws and empties it, so each item must be submitted before the
 * next begins. Scene coordinates count y upwards and SDL counts it downwards; ToSdl() flips them
 * with outputHeight, which Render() must set before anything is placed. Clips form a stack, so
 * every push needs its pop.
 */
#include "platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/ParticleBurst.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"

namespace {
Uint8 Byte(float pValue) { return static_cast<Uint8>(std::lround(std::clamp(pValue, 0.0f, 1.0f) * 255.0f)); }

// The colour's own alpha is ignored: callers pass the one to use, often already multiplied by a
// fade.
SDL_Color ToSdlColor(const Color& pColor, float pAlpha) { return {Byte(pColor.r), Byte(pColor.g), Byte(pColor.b), Byte(pAlpha)}; }

// One inactive or destroyed ancestor hides the object. DrawCanvas() needs this walk because it
// enters the tree at the canvas, while DrawUiObject() only checks from there downwards.
bool IsVisible(const Object& pObject) {
    for (const Object* at = &pObject; at; at = at->Parent()) {
        if (!at->ActiveSelf() || at->IsDestroyed()) return false;
    }
    return true;
}

// What the world draws: a sprite renderer or a burst of particles outside any canvas.
struct WorldItem {
    // Front items are drawn after all the others, whatever their sorting order.
    bool front;
    int sortingOrder;
    // Exactly one of the two pointers is set, and DrawWorld() chooses by burst. Both are borrowed
    // from the scene for the length of one frame.
    const SpriteRenderer* sprite;
    const ParticleBurst* burst;
};

// Adds a parent before its children, an order the stable sort in DrawWorld() keeps among equal
// items. An object with a canvas ends the walk for its whole branch, which DrawCanvas() covers.
void CollectWorld(const Object& pObject, std::vector<WorldItem>& pOut) {
    if (!pObject.ActiveSelf() || pObject.IsDestroyed() || pObject.GetComponent<Canvas>()) return;
    for (const auto& component : pObject.Components()) {
        if (!component->IsEnabled()) continue;
        if (auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get())) pOut.push_back({sprite->sortingLayerName == SpriteRenderer::frontLayer, sprite->sortingOrder, sprite, nullptr});
        if (auto* burst = dynamic_cast<const ParticleBurst*>(component.get())) pOut.push_back({false, burst->sortingOrder, nullptr, burst});
    }
    for (const auto& child : pObject.Children()) CollectWorld(*child, pOut);
}

// Turns counter-clockwise where y points up: (1, 0) by 90 degrees becomes (0, 1).
Vector2 Rotated(Vector2 pPoint, float pDegrees) {
    const float radians = pDegrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    return {pPoint.x * c - pPoint.y * s, pPoint.x * s + pPoint.y * c};
}

// The scene's main camera, or the first camera when none has woken yet.
const Camera* FindCamera(Scene& pScene) {
    if (pScene.MainCamera()) return pScene.MainCamera();
    for (const Camera* camera : pScene.Root().GetComponentsInChildren<Camera>()) {
        if (camera->IsEnabled()) return camera;
    }
    return nullptr;
}

// Both rely on the anchors being numbered row by row, three to a row: value 5 is column 5 % 3 = 2
// of row 5 / 3 = 1. Reordering the enum would move every label's text.
int HorizontalOf(TextAnchor pAnchor) { return static_cast<int>(pAnchor) % 3; }
int VerticalOf(TextAnchor pAnchor) { return static_cast<int>(pAnchor) / 3; }  // 0 upper, 1 middle, 2 lower

// The part of a rectangle that keeps the picture's aspect ratio, centred.
SDL_FRect Fitted(const SDL_FRect& pRect, float pAspect) {
    // Without a usable aspect or height the rectangle is returned unchanged, which also avoids
    // dividing by zero. Otherwise the longer side shrinks: 200 x 100 with aspect 1 becomes 100 x
    // 100, moved 50 to the right.
    if (pAspect <= 0 || pRect.h <= 0) return pRect;
    if (pRect.w / pRect.h > pAspect) {
        const float width = pRect.h * pAspect;
        return {pRect.x + (pRect.w - width) * 0.5f, pRect.y, width, pRect.h};
    }
    const float height = pRect.w / pAspect;
    return {pRect.x, pRect.y + (pRect.h - height) * 0.5f, pRect.w, height};
}
}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* pRenderer) : renderer(pRenderer), textures(pRenderer), texts(pRenderer) {}

// The rectangle's y is its bottom edge, while SDL wants the top one: with an output height of 720,
// y 100 and height 50 give 720 - 100 - 50 = 570.
SDL_FRect SceneRenderer::ToSdl(const Rect& pRect) const {
    return {pRect.x, static_cast<float>(outputHeight) - pRect.y - pRect.height, pRect.width, pRect.height};
}

SDL_FPoint SceneRenderer::ToSdl(float pX, float pY) const { return {pX, static_cast<float>(outputHeight) - pY}; }

// An upright rectangle of one colour: what most UI images and texts are.
bool SceneRenderer::DrawAsRect(SDL_Texture* pTexture) {
    // Expects the corners in the order top left, top right, bottom right, bottom left, as
    // DrawSprite() lists them. When it returns false nothing has been drawn and the mesh is
    // untouched, so Submit() can still send the triangles.
    const auto& v = mesh.lstVertices;
    if (v.size() != 4 || mesh.lstIndices.size() != 6) return false;
    const bool upright = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x && v[2].position.y == v[3].position.y &&
                         v[3].position.x == v[0].position.x && v[0].position.x < v[1].position.x && v[0].position.y < v[3].position.y;
    const SDL_Color c = v[0].color;
    const bool oneColor = std::all_of(v.begin(), v.end(), [&](const SDL_Vertex& p) {
        return p.color.r == c.r && p.color.g == c.g && p.color.b == c.b && p.color.a == c.a;
    });
    const float u0 = v[0].tex_coord.x, v0 = v[0].tex_coord.y, u1 = v[2].tex_coord.x, v1 = v[2].tex_coord.y;
    // Turned, mirrored or many-coloured quads are left to the triangles, since a plain copy with
    // one tint cannot show them.
    if (!upright || !oneColor || u1 <= u0 || v1 <= v0) return false;
    const SDL_FRect target{v[0].position.x, v[0].position.y, v[1].position.x - v[0].position.x, v[3].position.y - v[0].position.y};
    if (!pTexture) {
        // An opaque fill needs no blending, which saves most of a full-screen background's cost.
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer, &target);
        // Blending goes back on at once, because the draws that follow count on the mode Render()
        // has set.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return true;
    }
    int width = 0, height = 0;
    SDL_QueryTexture(pTexture, nullptr, nullptr, &width, &height);
    // Texture coordinates run from 0 to 1 but SDL copies whole texture pixels: 0.25 of a width of
    // 256 starts at pixel 64.
    const SDL_Rect source{static_cast<int>(std::lround(u0 * width)), static_cast<int>(std::lround(v0 * height)),
                          static_cast<int>(std::lround((u1 - u0) * width)), static_cast<int>(std::lround((v1 - v0) * height))};
    // The tint and alpha stay on the texture after the copy, and several items may share one
    // texture, so they are set before every copy, plain white included.
    SDL_SetTextureColorMod(pTexture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(pTexture, c.a);
    SDL_RenderCopyF(renderer, pTexture, &source, &target);
    return true;
}

// Draws what the mesh holds, in plain colour when the texture is null. Both ways out clear the
// mesh; otherwise the next item would draw these triangles again.
void SceneRenderer::Submit(SDL_Texture* pTexture) {
    // Blits are far quicker than triangles in the software renderer.
    if (DrawAsRect(pTexture)) {
        mesh.Clear();
        return;
    }
    if (!mesh.lstIndices.empty()) {
        SDL_RenderGeometry(renderer, pTexture, mesh.lstVertices.data(), static_cast<int>(mesh.lstVertices.size()), mesh.lstIndices.data(),
                           static_cast<int>(mesh.lstIndices.size()));
    }
    mesh.Clear();
}

void SceneRenderer::Render(Scene& pScene) {
    // The scene's area: the viewport the display set (a band of a portrait window), else all of it.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    outputHeight = viewport.h;
    // Each frame starts unclipped, whatever clip the renderer was left with.
    lstClips.clear();
    ApplyClip();
    const Camera* camera = FindCamera(pScene);
    // Without a camera the background is black and the world is skipped, but the canvases are
    // still drawn.
    const Color background = camera ? camera->background : Color::Black();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (camera) DrawWorld(pScene, camera);
    std::vector<Canvas*> canvases = pScene.Root().GetComponentsInChildren<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) { return !c->IsEnabled(); });
    // A stable sort keeps canvases of equal order in the order they were found, so they do not
    // swap places between frames.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Canvas* canvas : canvases) DrawCanvas(*canvas);
    // Comes after the last draw, as textures handed out by both are in use until then.
    textures.EndFrame();
    texts.EndFrame();
}

void SceneRenderer::DrawWorld(Scene& pScene, const Camera* pCamera) {
    std::vector<WorldItem> items;
    CollectWorld(pScene.Root(), items);
    // When the layers differ, the item that is not in front goes first; the sorting order only
    // decides within a layer. An item of order 50 outside the front layer is thus still below a
    // front item of order 0.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.front != b.front ? b.front : a.sortingOrder < b.sortingOrder;
    });
    auto worldToSdl = [&](Vector2 pWorld) {
        const Vector2 screen = pCamera->WorldToScreenPoint(Vector3(pWorld));
        return ToSdl(screen.x, screen.y);
    };
    for (const WorldItem& item : items) {
        if (item.burst) {
            DrawParticles(*item.burst, worldToSdl);
        } else {
            DrawSprite(*item.sprite, worldToSdl);
        }
    }
}

void SceneRenderer::DrawSprite(const SpriteRenderer& pSprite, const std::function<SDL_FPoint(Vector2)>& pToScreen) {
    const Object& object = pSprite.GetObject();
    auto toScreen = [&](Vector2 pLocal) { return pToScreen(object.TransformPoint(pLocal)); };
    const SDL_Color color = ToSdlColor(pSprite.color, pSprite.color.a);
    // A polygon takes precedence: a sprite set beside it is not drawn.
    if (!pSprite.polygon.empty()) {
        lstPolygonPoints.clear();
        for (Vector2 local : pSprite.polygon) lstPolygonPoints.push_back(toScreen(local));
        ShapeGeometry::AddPolygon(mesh, lstPolygonPoints, color);
        Submit(nullptr);
        return;
    }
    if (!pSprite.sprite) return;
    const Vector2 pivot = pSprite.sprite->pivot;
    // The pivot is a fraction of the size and lies at the object's origin: with pivot 0.5 and size
    // 2 the edges are at -1 and 1, with pivot 0 at 0 and 2.
    const float left = -pivot.x * pSprite.size.x, right = (1 - pivot.x) * pSprite.size.x;
    const float bottom = -pivot.y * pSprite.size.y, top = (1 - pivot.y) * pSprite.size.y;
    const SDL_FPoint corners[4] = {toScreen({left, top}), toScreen({right, top}), toScreen({right, bottom}), toScreen({left, bottom})};
    // The length of the left edge on screen, so that rotation, the object's scale and the camera
    // all count in the height asked of the texture cache.
    const float pixelHeight = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
    SDL_Texture* texture = textures.Get(*pSprite.sprite, static_cast<int>(pixelHeight));
    if (!texture) return;
    ShapeGeometry::AddCorners(mesh, corners, color);
    Submit(texture);
}

void SceneRenderer::DrawParticles(const ParticleBurst& pBurst, const std::function<SDL_FPoint(Vector2)>& pToScreen) {
    if (pBurst.Particles().empty()) return;
    SDL_Texture* texture = nullptr;
    if (pBurst.sprite) {
        // The first particle's height chooses the texture for the whole burst, so that all
        // particles fit in one Submit(). The early return above ensures that there is a first one.
        const Particle& first = pBurst.Particles().front();
        const SDL_FPoint a = pToScreen(first.position), b = pToScreen(first.position + Vector2{0, first.size});
        texture = textures.Get(*pBurst.sprite, static_cast<int>(std::abs(b.y - a.y)));
        if (!texture) return;
    }
    for (const Particle& particle : pBurst.Particles()) {
        const float half = particle.size * 0.5f;
        SDL_FPoint corners[4];
        const Vector2 offsets[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
        // The offset is turned about the particle's own centre before it is projected; turning the
        // final position would swing the particle around the origin.
        for (int i = 0; i < 4; ++i) corners[i] = pToScreen(particle.position + Rotated(offsets[i], particle.rotation));
        ShapeGeometry::AddCorners(mesh, corners, ToSdlColor(particle.color, particle.color.a * particle.alpha));
    }
    Submit(texture);
}

void SceneRenderer::DrawCanvas(const Canvas& pCanvas) {
    if (!IsVisible(pCanvas.GetObject())) return;
    DrawUiObject(pCanvas.GetObject(), pCanvas.ScaleFactor());
}

// Draws the object's own components before its children, so that children lie on top. ScreenRect()
// is used as output pixels, while particle positions are in canvas units and still need pScale.
void SceneRenderer::DrawUiObject(const Object& pObject, float pScale) {
    if (!pObject.ActiveSelf() || pObject.IsDestroyed()) return;
    const SDL_FRect rect = ToSdl(RectLayout::ScreenRect(pObject));
    auto canvasToSdl = [&](Vector2 pCanvas) { return ToSdl(pCanvas.x * pScale, pCanvas.y * pScale); };
    for (const auto& component : pObject.Components()) {
        if (!component->IsEnabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(component.get())) DrawImage(*image, rect, pScale);
        if (auto* label = dynamic_cast<const Label*>(component.get())) DrawLabel(*label, rect, pScale, OwnScale(pObject));
        if (auto* burst = dynamic_cast<const ParticleBurst*>(component.get())) DrawParticles(*burst, canvasToSdl);
    }
    const auto* scroll = pObject.GetComponent<ScrollView>();
    // The clip starts after the object's own components: a scroll view's own image is drawn whole,
    // and only its children are cut.
    const bool clips = scroll && scroll->IsEnabled();
    if (clips) PushClip(rect);
    for (const auto& child : pObject.Children()) {
        // A canvas inside a canvas draws in its own turn.
        if (!child->GetComponent<Canvas>()) DrawUiObject(*child, pScale);
    }
    if (clips) PopClip();
}

// A nested clip is cut by the one around it, so it can only narrow what is visible.
void SceneRenderer::PushClip(const SDL_FRect& pRect) {
    SDL_Rect clip{static_cast<int>(std::floor(pRect.x)), static_cast<int>(std::floor(pRect.y)), static_cast<int>(std::ceil(pRect.w)),
                  static_cast<int>(std::ceil(pRect.h))};
    if (!lstClips.empty()) {
        SDL_Rect inside{};
        // Even a clip with nothing visible is pushed, with zero size, so that the matching
        // PopClip() removes the right entry.
        if (!SDL_IntersectRect(&lstClips.back(), &clip, &inside)) inside = {clip.x, clip.y, 0, 0};
        clip = inside;
    }
    lstClips.push_back(clip);
    ApplyClip();
}

// Needs an earlier PushClip(); popping an empty stack is undefined. The clip below comes back into
// force.
void SceneRenderer::PopClip() {
    lstClips.pop_back();
    ApplyClip();
}

void SceneRenderer::ApplyClip() {
    if (lstClips.empty()) {
        SDL_RenderSetClipRect(renderer, nullptr);
    } else if (lstClips.back().w <= 0 || lstClips.back().h <= 0) {
        // An empty clip would mean "no clip" to SDL; clip to one pixel off the target instead.
        const SDL_Rect nowhere{-2, -2, 1, 1};
        SDL_RenderSetClipRect(renderer, &nowhere);
    } else {
        SDL_RenderSetClipRect(renderer, &lstClips.back());
    }
}

void SceneRenderer::DrawImage(const Image& pImage, const SDL_FRect& pRect, float pScale) {
    const float alpha = pImage.EffectiveAlpha();
    // Leaves before any clip is pushed, so the push and pop below stay paired.
    if (alpha <= 0 || pImage.fillAmount <= 0 || pRect.w <= 0 || pRect.h <= 0) return;
    const SDL_Color color = ToSdlColor(pImage.color * pImage.tint, alpha);
    SDL_Texture* texture = pImage.sprite ? textures.Get(*pImage.sprite, static_cast<int>(pRect.h)) : nullptr;
    // A sprite that cannot be shown leaves its place empty rather than a flat block.
    if (pImage.sprite && !texture) return;
    const bool clipped = pImage.fillAmount < 1.0f;
    // A partial fill cuts the picture from the right instead of squeezing it: a fill of 0.25 on a
    // width of 200 shows the left 50 pixels.
    if (clipped) PushClip({pRect.x, pRect.y, pRect.w * pImage.fillAmount, pRect.h});
    if (texture) {
        int width = 0, height = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
        if (pImage.type == Image::Type::Sliced && pImage.cornerRadius > 0) {
            // The border is given twice, in screen pixels and as a fraction of the texture: radius
            // 16 at scale 2 on a texture 64 wide gives 32 pixels and 0.25.
            ShapeGeometry::AddSliced(mesh, pRect, pImage.cornerRadius * pScale, {pImage.cornerRadius / width, pImage.cornerRadius / height}, color);
        } else {
            ShapeGeometry::AddQuad(mesh, pImage.preserveAspect ? Fitted(pRect, static_cast<float>(width) / height) : pRect, color);
        }
    } else {
        texture = SmoothShape(pImage, pRect, pScale, color);
    }
    Submit(texture);
    // Only after Submit(), since the clip acts when the mesh is drawn, not when it is filled.
    if (clipped) PopClip();
}

// Fills the mesh for an image without a sprite and returns the texture to submit with it: a mask
// holding the shape, or null when the triangles form the shape themselves.
SDL_Texture* SceneRenderer::SmoothShape(const Image& pImage, const SDL_FRect& pRect, float pScale, SDL_Color pColor) {
    const bool ellipse = pImage.shape == Image::Shape::Ellipse;
    const float radius = pImage.cornerRadius * pScale;
    SDL_Texture* mask = nullptr;
    // A corner radius under one pixel, such as 0.4, asks for no mask and goes to AddRoundedRect().
    if (ellipse || radius >= 1.0f) {
        mask = textures.Shape(ellipse, static_cast<int>(std::ceil(pRect.w)), static_cast<int>(std::ceil(pRect.h)), static_cast<int>(std::lround(radius)));
    }
    if (mask) {
        // With a mask the mesh is one upright quad of one colour, which DrawAsRect() can copy
        // quickly.
        ShapeGeometry::AddQuad(mesh, pRect, pColor);
    } else if (ellipse) {
        ShapeGeometry::AddEllipse(mesh, pRect, pColor);
    } else {
        ShapeGeometry::AddRoundedRect(mesh, pRect, radius, pColor);
    }
    return mask;
}

// The scales of the object and of its UI parents: a label laid out at its own
// size is drawn grown or shrunk by it, so that a bouncing word keeps its lines.
Vector2 SceneRenderer::OwnScale(const Object& pObject) {
    const Vector2 above = RectLayout::ScaleAbove(pObject);
    return {above.x * pObject.localScale.x, above.y * pObject.localScale.y};
}

void SceneRenderer::DrawLabel(const Label& pLabel, const SDL_FRect& pScaledRect, float pScale, Vector2 pOwnScale) {
    const float alpha = pLabel.EffectiveAlpha();
    // The lower limit on the scale also protects the divisions below from values near zero.
    if (alpha <= 0 || pLabel.text.empty() || pOwnScale.x <= 0.001f || pOwnScale.y <= 0.001f) return;
    const bool scaled = std::fabs(pOwnScale.x - 1.0f) > 0.001f || std::fabs(pOwnScale.y - 1.0f) > 0.001f;
    // The rectangle as it is laid out, about the scaled one's centre.
    SDL_FRect laidOut = pScaledRect;
    if (scaled) {
        // Undoes the scale about the centre: x 100 and width 300 at scale 1.5 become x 150 and
        // width 200, both centred on 250. The text is then laid out at the same size throughout an
        // animation.
        laidOut.w = pScaledRect.w / pOwnScale.x;
        laidOut.h = pScaledRect.h / pOwnScale.y;
        laidOut.x = pScaledRect.x + (pScaledRect.w - laidOut.w) * 0.5f;
        laidOut.y = pScaledRect.y + (pScaledRect.h - laidOut.h) * 0.5f;
    }
    TextRequest request;
    request.text = pLabel.text;
    request.fontName = pLabel.fontName;
    const float size = pLabel.bestFit ? pLabel.maxFontSize : pLabel.fontSize;
    request.pixelSize = std::max(1, static_cast<int>(std::lround(size * pScale)));
    // Without best fit the smallest size equals the wanted one, which leaves no room to shrink.
    // Both are at least 1, as a small font at a small scale could round to 0.
    request.minPixelSize = pLabel.bestFit ? std::max(1, static_cast<int>(std::lround(pLabel.minFontSize * pScale))) : request.pixelSize;
    request.width = static_cast<int>(std::lround(laidOut.w));
    request.height = static_cast<int>(std::lround(laidOut.h));
    request.horizontalAlignment = HorizontalOf(pLabel.alignment);
    request.bold = pLabel.bold;
    request.lineSpacing = pLabel.lineSpacing;
    const TextImage image = texts.Render(request);
    if (!image.texture) return;
    const int vertical = VerticalOf(pLabel.alignment);
    // In a box 100 high, an image 40 high starts 0, 30 or 60 pixels below the top. The horizontal
    // alignment travels in the request, so x below only centres the image.
    const float y = vertical == 0 ? laidOut.y : vertical == 1 ? laidOut.y + (laidOut.h - image.height) * 0.5f : laidOut.y + laidOut.h - image.height;
    const float x = laidOut.x + (laidOut.w - image.width) * 0.5f;
    SDL_FRect quad{std::round(x), std::round(y), static_cast<float>(image.width), static_cast<float>(image.height)};
    if (scaled) {
        // Grown or shrunk about the rectangle's centre, as its images are.
        const float centreX = laidOut.x + laidOut.w * 0.5f, centreY = laidOut.y + laidOut.h * 0.5f;
        // Starts from the unrounded x and y: with the centre at 250 and scale 1.5, a left edge at
        // 200 moves to 175. Rounding here would make a growing word move in jumps.
        quad = {centreX + (x - centreX) * pOwnScale.x, centreY + (y - centreY) * pOwnScale.y, image.width * pOwnScale.x, image.height * pOwnScale.y};
    }
    // Whole pixels keep the glyphs sharp.
    ShapeGeometry::AddQuad(mesh, quad, ToSdlColor(pLabel.color * pLabel.tint, alpha));
    Submit(image.texture);
}
