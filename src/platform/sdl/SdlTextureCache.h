#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

class Texture;
struct Sprite;

// GPU copies of engine textures and of pictures named by resource, uploaded
// on first use and again when the texture's version changes. Entries not used
// for a while are released.
class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* pRenderer);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The texture a sprite shows; pPixelHeight sizes vector artwork. Null when
    // there is nothing to show (a missing resource is logged once).
    SDL_Texture* Get(const Sprite& pSprite, int pPixelHeight);
    SDL_Texture* Get(const std::shared_ptr<Texture>& pTexture);
    // A white, anti-aliased mask of an ellipse or a rounded rectangle of that
    // size in pixels, tinted when drawn; null when it cannot be made.
    SDL_Texture* Shape(bool pEllipse, int pWidth, int pHeight, int pRadius);
    void EndFrame();

private:
    struct Uploaded {
        std::weak_ptr<Texture> source;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        long lastUsed = 0;
    };

    struct Mask {
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };

    SDL_Texture* Upload(const Texture& pTexture, SDL_Texture* pReuse);
    static void WriteStreaming(SDL_Texture* pTarget, const Texture& pTexture, int pPitch);
    SDL_Texture* MakeMask(bool pEllipse, int pWidth, int pHeight, int pRadius);
    std::shared_ptr<Texture> LoadResource(const std::string& pName, int pPixelHeight);

    SDL_Renderer* renderer;
    std::map<const Texture*, Uploaded> uploaded;
    // Pictures by (name, height); a null entry remembers a missing resource.
    std::map<std::pair<std::string, int>, std::shared_ptr<Texture>> resources;
    std::map<std::tuple<bool, int, int, int>, Mask> masks;
    long frame = 0;
};
