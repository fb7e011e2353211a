/*
 * Keeps pixels as bytes in one row-by-row buffer, converting to and from float colours, and builds
 * sprites around a texture or a resource name. Pixel writes leave the version alone, so a painter
 * calls Apply() after the last one.
 */
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
std::uint8_t ToByte(float pValue) {
    // The clamp keeps the product within a byte; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(pValue, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture::Texture(int pWidth, int pHeight, bool pHasAlpha)
    : width(pWidth), height(pHeight), hasAlpha(pHasAlpha) {
    // Checked before the buffer is sized, as a negative int would convert to a huge std::size_t.
    if (pWidth < 0 || pHeight < 0) throw std::invalid_argument("Texture: negative size");
    pixels.assign(static_cast<std::size_t>(pWidth) * pHeight * Channels(), 0);
}

Texture::Texture(int pWidth, int pHeight, Unset) : width(pWidth), height(pHeight), hasAlpha(false) {
    if (pWidth < 0 || pHeight < 0) throw std::invalid_argument("Texture: negative size");
    pixels.resize(static_cast<std::size_t>(pWidth) * pHeight * Channels());
}

void Texture::SetPixel(int pX, int pY, const Color& pColor) {
    if (pX < 0 || pY < 0 || pX >= width || pY >= height) return;
    // Pixel (2, 1) of an RGB texture 4 wide starts at byte (1 * 4 + 2) * 3 = 18.
    std::uint8_t* pixel = pixels.data() + (static_cast<std::size_t>(pY) * width + pX) * Channels();
    pixel[0] = ToByte(pColor.r);
    pixel[1] = ToByte(pColor.g);
    pixel[2] = ToByte(pColor.b);
    if (hasAlpha) pixel[3] = ToByte(pColor.a);
}

Color Texture::GetPixel(int pX, int pY) const {
    if (pX < 0 || pY < 0 || pX >= width || pY >= height) return Color::Clear();
    const std::uint8_t* pixel = pixels.data() + (static_cast<std::size_t>(pY) * width + pX) * Channels();
    return Color::FromBytes(pixel[0], pixel[1], pixel[2], hasAlpha ? pixel[3] : 255);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> pTexture, Vector2 pPivot) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(pTexture);
    sprite->pivot = pPivot;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromResource(std::string pResourceName) {
    auto sprite = std::make_shared<Sprite>();
    sprite->resourceName = std::move(pResourceName);
    return sprite;
}
