/*
 * Keeps GPU copies of engine textures and of generated shape masks, made on first use and looked
 * up afterwards. A sprite leads to its own texture or to a loaded resource, and Get uploads that
 * when it is new or its version has changed. Shape does the same for ellipses and rounded boxes,
 * whose pixels are computed here. Entries are stamped with the current frame, and EndFrame
 * advances the count and releases those left idle.
 */
#include "platform/sdl/SdlTextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/platform/PlatformServices.h"

namespace {
// Frames a texture may go unused before its GPU copy is released.
constexpr long kIdleFrames = 120;

// How much of the pixel centred at (pX, pY) a shape covers, from its signed
// distance in pixels: a one-pixel ramp across the edge.
float Coverage(float pDistance) { return std::clamp(0.5f - pDistance, 0.0f, 1.0f); }

// Negative inside, 0 on the edge. With radii 50 and 20, the point (0, 21) has length 1.05 and so
// lies 0.05 * 20 = 1 pixel outside. The radii must not be 0.
float EllipseDistance(float pX, float pY, float pRadiusX, float pRadiusY) {
    const float nx = pX / pRadiusX, ny = pY / pRadiusY;
    const float length = std::sqrt(nx * nx + ny * ny);
    // Scaled back to pixels by the local radius, close enough for a one-pixel edge.
    return (length - 1.0f) * std::min(pRadiusX, pRadiusY);
}

// Measures from an inner box shrunk by the radius, then takes the radius off again. For half sizes
// 50 and 20 and radius 5, the point (50, 0) gives qx 5 and qy -15, so 5 + 0 - 5 = 0: on the edge.
float RoundedBoxDistance(float pX, float pY, float pHalfWidth, float pHalfHeight, float pRadius) {
    const float qx = std::abs(pX) - (pHalfWidth - pRadius), qy = std::abs(pY) - (pHalfHeight - pRadius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - pRadius;
}

// Vector artwork is rendered at a few heights only, so a growing widget does
// not make a new picture every frame.
int QuantisedHeight(int pPixelHeight) {
    // Doubles until the height is reached: 100 becomes 128, and anything above 4096 stays at 4096.
    int height = 16;
    while (height < pPixelHeight && height < 4096) height *= 2;
    return height;
}
}  // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* pRenderer) : renderer(pRenderer) {}

// The renderer must still exist here, as the textures belong to it.
SdlTextureCache::~SdlTextureCache() {
    for (auto& [key, entry] : uploaded) SDL_DestroyTexture(entry.texture);
    for (auto& [key, mask] : masks) SDL_DestroyTexture(mask.texture);
}

// Loads a picture once per name and rounded height. A failure is stored as null too, so a missing
// picture is not searched for again each frame.
std::shared_ptr<Texture> SdlTextureCache::LoadResource(const std::string& pName, int pPixelHeight) {
    const auto key = std::make_pair(pName, QuantisedHeight(pPixelHeight));
    const auto found = resources.find(key);
    if (found != resources.end()) return found->second;
    std::shared_ptr<Texture> loaded;
    if (PlatformServices::IsInstalled() && PlatformServices::Current().resources) {
        loaded = PlatformServices::Current().resources->LoadPicture(pName, key.second);
    }
    // This reference keeps the pixels in memory, so a picture whose GPU copy was released can be
    // uploaded again without reading the file.
    resources[key] = loaded;
    return loaded;
}

// A texture set on the sprite wins over its resource name.
SDL_Texture* SdlTextureCache::Get(const Sprite& pSprite, int pPixelHeight) {
    if (pSprite.texture) return Get(pSprite.texture);
    if (pSprite.resourceName.empty()) return nullptr;
    return Get(LoadResource(pSprite.resourceName, pPixelHeight));
}

SDL_Texture* SdlTextureCache::Get(const std::shared_ptr<Texture>& pTexture) {
    if (!pTexture || pTexture->Width() <= 0 || pTexture->Height() <= 0) return nullptr;
    // Keyed by address, without owning the texture: the entry's weak source tells whether the same
    // object is still behind it.
    auto& entry = uploaded[pTexture.get()];
    // The address may belong to a new texture once the old one is gone.
    if (entry.texture && entry.source.lock() != pTexture) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture || entry.version != pTexture->Version()) {
        // Upload may reuse the old GPU texture or destroy it, so its result must replace the
        // entry's pointer. After a failure that is null, and the next Get tries again.
        entry.texture = Upload(*pTexture, entry.texture);
        entry.version = pTexture->Version();
    }
    entry.source = pTexture;
    entry.lastUsed = frame;
    return entry.texture;
}

// Writes the rows in reverse order straight into the locked texture. SDL's rows may be longer than
// pPitch, so the target is stepped by its own pitch. If locking fails, nothing is written.
void SdlTextureCache::WriteStreaming(SDL_Texture* pTarget, const Texture& pTexture, int pPitch) {
    void* pixels = nullptr;
    int targetPitch = 0;
    if (SDL_LockTexture(pTarget, nullptr, &pixels, &targetPitch) != 0) return;
    for (int y = 0; y < pTexture.Height(); ++y) {
        const std::uint8_t* row = pTexture.Data() + static_cast<std::size_t>(y) * pPitch;
        std::copy(row, row + pPitch, static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(pTexture.Height() - 1 - y) * targetPitch);
    }
    SDL_UnlockTexture(pTarget);
}

SDL_Texture* SdlTextureCache::Upload(const Texture& pTexture, SDL_Texture* pReuse) {
    const Uint32 format = pTexture.HasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    SDL_Texture* texture = pReuse;
    int width = 0, height = 0;
    Uint32 existing = 0;
    if (texture) SDL_QueryTexture(texture, &existing, nullptr, &width, &height);
    // A texture of the same format and size is just refilled, which saves making a new one for
    // each change of the pixels.
    if (!texture || existing != format || width != pTexture.Width() || height != pTexture.Height()) {
        if (texture) SDL_DestroyTexture(texture);
        // SDL allows locking, as WriteStreaming does, on streaming textures only.
        const int access = pTexture.IsStreaming() ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
        texture = SDL_CreateTexture(renderer, format, access, pTexture.Width(), pTexture.Height());
        if (!texture) {
            Log::Error(std::string("Renderer: cannot make a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    // Engine rows count from the bottom, SDL's from the top.
    const int pitch = pTexture.Width() * pTexture.Channels();
    if (pTexture.IsStreaming()) {
        WriteStreaming(texture, pTexture, pitch);
        return texture;
    }
    // Static textures are updated from one block of memory, so the flipped picture is built first.
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(pitch) * pTexture.Height());
    for (int y = 0; y < pTexture.Height(); ++y) {
        const std::uint8_t* row = pTexture.Data() + static_cast<std::size_t>(y) * pitch;
        std::copy(row, row + pitch, flipped.data() + static_cast<std::size_t>(pTexture.Height() - 1 - y) * pitch);
    }
    SDL_UpdateTexture(texture, nullptr, flipped.data(), pitch);
    return texture;
}

// Gives the mask for a size, making it on first use; sizes outside 1 to 8192 give null.
SDL_Texture* SdlTextureCache::Shape(bool pEllipse, int pWidth, int pHeight, int pRadius) {
    if (pWidth <= 0 || pHeight <= 0 || pWidth > 8192 || pHeight > 8192) return nullptr;
    // The radius means nothing for an ellipse, so it is 0 in the key and ellipses of one size
    // share a mask.
    Mask& mask = masks[std::make_tuple(pEllipse, pWidth, pHeight, pEllipse ? 0 : pRadius)];
    if (!mask.texture) mask.texture = MakeMask(pEllipse, pWidth, pHeight, pRadius);
    mask.lastUsed = frame;
    return mask.texture;
}

// Each pixel is white and the shape lies in the alpha alone, which gives smooth edges over any
// background.
SDL_Texture* SdlTextureCache::MakeMask(bool pEllipse, int pWidth, int pHeight, int pRadius) {
    std::vector<Uint32> pixels(static_cast<std::size_t>(pWidth) * pHeight);
    const float halfWidth = pWidth * 0.5f, halfHeight = pHeight * 0.5f;
    // A radius beyond half the shorter side would turn the inner box inside out: 100 by 40 with
    // radius 50 is drawn with 20.
    const float radius = std::clamp(static_cast<float>(pRadius), 0.0f, std::min(halfWidth, halfHeight));
    for (int y = 0; y < pHeight; ++y) {
        for (int x = 0; x < pWidth; ++x) {
            // Distances are taken from pixel centres: in a width of 4, x runs from -1.5 to 1.5,
            // which keeps the mask symmetric.
            const float px = x + 0.5f - halfWidth, py = y + 0.5f - halfHeight;
            const float distance = pEllipse ? EllipseDistance(px, py, halfWidth, halfHeight) : RoundedBoxDistance(px, py, halfWidth, halfHeight, radius);
            // A pixel centre right on the edge has coverage 0.5 and gets alpha 128.
            const auto alpha = static_cast<Uint32>(std::lround(Coverage(distance) * 255.0f));
            pixels[static_cast<std::size_t>(y) * pWidth + x] = (alpha << 24) | 0xFFFFFFu;
        }
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pWidth, pHeight);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), pWidth * 4);
    return texture;
}

void SdlTextureCache::EndFrame() {
    ++frame;
    for (auto it = masks.begin(); it != masks.end();) {
        // Kept through 120 frames without use and released at the 121st.
        if (frame - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = masks.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = uploaded.begin(); it != uploaded.end();) {
        // A copy whose engine texture is gone is released at once, without waiting out the idle
        // frames.
        if (frame - it->second.lastUsed > kIdleFrames || it->second.source.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = uploaded.erase(it);
        } else {
            ++it;
        }
    }
}
