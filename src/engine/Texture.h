#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector.h"

// A CPU pixel buffer, 8-bit RGB or RGBA, row 0 at the bottom as the scene counts it.
// Apply() marks the pixels as uploaded; the renderer re-reads a texture whose
// version changed.
class Texture {
public:
    // For a painter that writes every byte: the pixels start unset, which
    // spares a pass over a picture of megabytes.
    struct Unset {};

    Texture(int pWidth, int pHeight, bool pHasAlpha = false);
    Texture(int pWidth, int pHeight, Unset);

    int Width() const { return width; }
    int Height() const { return height; }
    bool HasAlpha() const { return hasAlpha; }
    int Channels() const { return hasAlpha ? 4 : 3; }

    void SetPixel(int pX, int pY, const Color& pColor);
    Color GetPixel(int pX, int pY) const;

    // Raw access: rows from the bottom, Channels() bytes per pixel.
    std::uint8_t* Data() { return pixels.data(); }
    const std::uint8_t* Data() const { return pixels.data(); }
    std::size_t SizeInBytes() const { return pixels.size(); }

    void Apply() { ++version; }
    std::uint64_t Version() const { return version; }
    // A texture that changes every frame (a video) keeps a streaming copy on the GPU.
    void SetStreaming(bool pStreaming) { streaming = pStreaming; }
    bool IsStreaming() const { return streaming; }

private:
    int width;
    int height;
    bool hasAlpha;
    // Bytes that resize leaves unset; the constructors decide whether to clear them.
    template <class T>
    struct UnsetAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U>
        UnsetAllocator(const UnsetAllocator<U>&) {}
        template <class U>
        void construct(U* pAt) {
            ::new (static_cast<void*>(pAt)) U;
        }
        template <class U, class... Args>
        void construct(U* pAt, Args&&... pArgs) {
            ::new (static_cast<void*>(pAt)) U(std::forward<Args>(pArgs)...);
        }
    };

    std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>> pixels;
    std::uint64_t version = 0;
    bool streaming = false;
};

// A picture cut from a texture; the whole texture unless a rectangle is given.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Vector2 pivot{0.5f, 0.5f};
    // A sprite drawn from vector artwork has a resource name and no texture.
    std::string resourceName;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> pTexture, Vector2 pPivot = {0.5f, 0.5f});
    static std::shared_ptr<Sprite> FromResource(std::string pResourceName);
};
