#include "platform/sdl/SdlTextureCache.h"

#include <vector>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/platform/PlatformServices.h"

namespace {
// Frames a texture may go unused before its GPU copy is released.
constexpr long kIdleFrames = 120;

// Vector artwork is rendered at a few heights only, so a growing widget does
// not make a new picture every frame.
int QuantisedHeight(int pPixelHeight) {
    int height = 16;
    while (height < pPixelHeight && height < 4096) height *= 2;
    return height;
}
}  // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* pRenderer) : renderer(pRenderer) {}

SdlTextureCache::~SdlTextureCache() {
    for (auto& [key, entry] : uploaded) SDL_DestroyTexture(entry.texture);
}

std::shared_ptr<Texture> SdlTextureCache::LoadResource(const std::string& pName, int pPixelHeight) {
    const auto key = std::make_pair(pName, QuantisedHeight(pPixelHeight));
    const auto found = resources.find(key);
    if (found != resources.end()) return found->second;
    std::shared_ptr<Texture> loaded;
    if (PlatformServices::IsInstalled() && PlatformServices::Current().resources) {
        loaded = PlatformServices::Current().resources->LoadPicture(pName, key.second);
    }
    resources[key] = loaded;
    return loaded;
}

SDL_Texture* SdlTextureCache::Get(const Sprite& pSprite, int pPixelHeight) {
    if (pSprite.texture) return Get(pSprite.texture);
    if (pSprite.resourceName.empty()) return nullptr;
    return Get(LoadResource(pSprite.resourceName, pPixelHeight));
}

SDL_Texture* SdlTextureCache::Get(const std::shared_ptr<Texture>& pTexture) {
    if (!pTexture || pTexture->Width() <= 0 || pTexture->Height() <= 0) return nullptr;
    auto& entry = uploaded[pTexture.get()];
    // The address may belong to a new texture once the old one is gone.
    if (entry.texture && entry.source.lock() != pTexture) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture || entry.version != pTexture->Version()) {
        entry.texture = Upload(*pTexture, entry.texture);
        entry.version = pTexture->Version();
    }
    entry.source = pTexture;
    entry.lastUsed = frame;
    return entry.texture;
}

SDL_Texture* SdlTextureCache::Upload(const Texture& pTexture, SDL_Texture* pReuse) {
    const Uint32 format = pTexture.HasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    SDL_Texture* texture = pReuse;
    int width = 0, height = 0;
    Uint32 existing = 0;
    if (texture) SDL_QueryTexture(texture, &existing, nullptr, &width, &height);
    if (!texture || existing != format || width != pTexture.Width() || height != pTexture.Height()) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, pTexture.Width(), pTexture.Height());
        if (!texture) {
            Log::Error(std::string("Renderer: cannot make a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    // Engine rows count from the bottom, SDL's from the top.
    const int pitch = pTexture.Width() * pTexture.Channels();
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(pitch) * pTexture.Height());
    for (int y = 0; y < pTexture.Height(); ++y) {
        const std::uint8_t* row = pTexture.Data() + static_cast<std::size_t>(y) * pitch;
        std::copy(row, row + pitch, flipped.data() + static_cast<std::size_t>(pTexture.Height() - 1 - y) * pitch);
    }
    SDL_UpdateTexture(texture, nullptr, flipped.data(), pitch);
    return texture;
}

void SdlTextureCache::EndFrame() {
    ++frame;
    for (auto it = uploaded.begin(); it != uploaded.end();) {
        if (frame - it->second.lastUsed > kIdleFrames || it->second.source.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = uploaded.erase(it);
        } else {
            ++it;
        }
    }
}
