#pragma once

#include <vector>

#include "engine/Vector.h"

class Object;
class Triangle;

// Builds the triangles of the grids: the bottom-right half of a cell (right
// angle at the bottom-right corner) with its front and back shapes and a hit
// shape of the whole half-cell. The layout hands Build to the grid controller.
class TriangleTemplate {
public:
    static constexpr float cellSize = 1.28f;

    // How far the painted shapes stay inside the half-cell, in grid units, so
    // that thin lines of the grid's background show between the triangles.
    float inset = 0.028f;

    Triangle& Build(Object& pParent) const;

    // The half-cell, and the same shrunk by pInset on every side.
    static std::vector<Vector2> HalfCell();
    static std::vector<Vector2> InsetHalfCell(float pInset);
};
