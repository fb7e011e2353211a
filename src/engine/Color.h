#pragma once

#include <cstdint>

// RGBA colour, single-precision components in 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float pR, float pG, float pB, float pA = 1.0f) : r(pR), g(pG), b(pB), a(pA) {}

    // The app-wide equality: squared distance of the four components below 1e-10
    // (in single precision), so colours read back from text compare equal.
    bool operator==(const Color& pOther) const;

    // Exact comparison, for the rare places that need it.
    bool IsIdentical(const Color& pOther) const;

    constexpr Color WithAlpha(float pAlpha) const { return {r, g, b, pAlpha}; }
    static Color FromBytes(std::uint8_t pR, std::uint8_t pG, std::uint8_t pB, std::uint8_t pA = 255);
    static Color Lerp(const Color& pFrom, const Color& pTo, float pT);
    // Component-wise product, used for tints.
    Color operator*(const Color& pOther) const;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
};
