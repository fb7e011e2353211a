/*
 * Colour arithmetic on four float components, with a tolerant and an exact comparison.
 */
#include "engine/Color.h"

bool Color::operator==(const Color& pOther) const {
    const float dr = r - pOther.r;
    const float dg = g - pOther.g;
    const float db = b - pOther.b;
    const float da = a - pOther.a;
    // The limit corresponds to a distance of about 0.00001. One component off by 0.000005 still
    // compares equal, one off by 0.00002 does not; neighbouring byte values, 1/255 apart, stay
    // distinct.
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

bool Color::IsIdentical(const Color& pOther) const {
    return r == pOther.r && g == pOther.g && b == pOther.b && a == pOther.a;
}

Color Color::FromBytes(std::uint8_t pR, std::uint8_t pG, std::uint8_t pB, std::uint8_t pA) {
    return {pR / 255.0f, pG / 255.0f, pB / 255.0f, pA / 255.0f};
}

Color Color::Lerp(const Color& pFrom, const Color& pTo, float pT) {
    // pT is not clamped: a value outside 0..1 goes past the end colours and can leave the
    // component range.
    return {pFrom.r + (pTo.r - pFrom.r) * pT, pFrom.g + (pTo.g - pFrom.g) * pT,
            pFrom.b + (pTo.b - pFrom.b) * pT, pFrom.a + (pTo.a - pFrom.a) * pT};
}

Color Color::operator*(const Color& pOther) const {
    return {r * pOther.r, g * pOther.g, b * pOther.b, a * pOther.a};
}
