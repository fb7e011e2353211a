/*
 * Small value types whose operators work component by component and return new vectors, leaving
 * their operands unchanged. Nothing is range-checked, so callers guard against zero divisors and
 * out-of-range factors.
 */
#pragma once

#include <cmath>

// Plain 2D and 3D vectors of single-precision floats, as the scene uses them.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float pX, float pY) : x(pX), y(pY) {}

    constexpr Vector2 operator+(Vector2 p) const { return {x + p.x, y + p.y}; }
    constexpr Vector2 operator-(Vector2 p) const { return {x - p.x, y - p.y}; }
    constexpr Vector2 operator*(float p) const { return {x * p, y * p}; }
    constexpr Vector2 operator/(float p) const { return {x / p, y / p}; }
    // Compares exactly, without a tolerance, so results that differ by rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float pX, float pY, float pZ = 0.0f) : x(pX), y(pY), z(pZ) {}
    // Deliberately implicit: a Vector2 can be passed where a Vector3 is expected, with z = 0.
    constexpr Vector3(Vector2 p) : x(p.x), y(p.y) {}

    constexpr Vector3 operator+(Vector3 p) const { return {x + p.x, y + p.y, z + p.z}; }
    constexpr Vector3 operator-(Vector3 p) const { return {x - p.x, y - p.y, z - p.z}; }
    constexpr Vector3 operator*(float p) const { return {x * p, y * p, z * p}; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 XY() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    // pT is not clamped: from 0 to 10, a factor of 1.1 gives 11. The easeOutBack tweens need this
    // for their overshoot.
    static Vector3 Lerp(Vector3 pFrom, Vector3 pTo, float pT) { return pFrom + (pTo - pFrom) * pT; }
};
