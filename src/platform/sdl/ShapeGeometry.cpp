/*
 * Turns shapes into vertices and triangle indices appended to a caller's Mesh. Indices are offset
 * by the vertex count found on entry, so several shapes can share one mesh without disturbing each
 * other. Rounded rectangles and ellipses trace a rim and hand it to AddFan, while polygons are cut
 * into ears with the help of the small functions at the top. Since y points down, a positive cross
 * product means a clockwise turn on screen.
 */
#include "platform/sdl/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
SDL_Vertex Vertex(float pX, float pY, SDL_Color pColor, float pU = 0, float pV = 0) {
    return SDL_Vertex{{pX, pY}, pColor, {pU, pV}};
}

// Enough segments for a smooth curve of that radius, few for tiny ones.
int SegmentsFor(float pRadius, int pMinimum, int pMaximum) {
    // A radius of 20 with limits 4 and 24 gives 10 segments; a radius of 3 gives 1, raised to 4.
    return std::clamp(static_cast<int>(pRadius * 0.5f), pMinimum, pMaximum);
}

// Twice the signed area of triangle A, B, C: (0,0), (1,0), (1,1) gives 1. Zero means the points
// lie on one line.
float Cross(SDL_FPoint pA, SDL_FPoint pB, SDL_FPoint pC) {
    return (pB.x - pA.x) * (pC.y - pA.y) - (pB.y - pA.y) * (pC.x - pA.x);
}

// The point is inside when no two edges see it on opposite sides, whichever way the triangle
// winds. Zero counts for neither side, so a point on an edge or corner is inside.
bool InTriangle(SDL_FPoint pP, SDL_FPoint pA, SDL_FPoint pB, SDL_FPoint pC) {
    const float d1 = Cross(pA, pB, pP), d2 = Cross(pB, pC, pP), d3 = Cross(pC, pA, pP);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Shoelace sum: j trails i by one and starts at the last point, which closes the outline. The sign
// agrees with Cross, as IsEar needs.
float SignedArea(const std::vector<SDL_FPoint>& pPoints) {
    float area = 0;
    for (std::size_t i = 0, j = pPoints.size() - 1; i < pPoints.size(); j = i++) {
        area += pPoints[j].x * pPoints[i].y - pPoints[i].x * pPoints[j].y;
    }
    return area * 0.5f;
}

// Neighbours are looked up in pLeft, wrapping at both ends, because points already cut off no
// longer belong to the outline.
bool IsEar(const std::vector<SDL_FPoint>& pPoints, const std::vector<int>& pLeft, std::size_t pAt, float pWinding) {
    const std::size_t n = pLeft.size();
    const SDL_FPoint a = pPoints[pLeft[(pAt + n - 1) % n]], b = pPoints[pLeft[pAt]], c = pPoints[pLeft[(pAt + 1) % n]];
    // The winding factor makes a convex corner positive in either direction; reflex and straight
    // corners are refused.
    if (Cross(a, b, c) * pWinding <= 0) return false;
    // Another remaining point inside the triangle means that cutting here could cover ground
    // outside the polygon.
    for (std::size_t k = 0; k < n; ++k) {
        if (k == pAt || k == (pAt + 1) % n || k == (pAt + n - 1) % n) continue;
        if (InTriangle(pPoints[pLeft[k]], a, b, c)) return false;
    }
    return true;
}
}  // namespace

void ShapeGeometry::AddQuad(Mesh& pMesh, const SDL_FRect& pRect, SDL_Color pColor, SDL_FRect pUv) {
    const int base = static_cast<int>(pMesh.lstVertices.size());
    const float u1 = pUv.x + pUv.w, v1 = pUv.y + pUv.h;
    pMesh.lstVertices.push_back(Vertex(pRect.x, pRect.y, pColor, pUv.x, pUv.y));
    pMesh.lstVertices.push_back(Vertex(pRect.x + pRect.w, pRect.y, pColor, u1, pUv.y));
    pMesh.lstVertices.push_back(Vertex(pRect.x + pRect.w, pRect.y + pRect.h, pColor, u1, v1));
    pMesh.lstVertices.push_back(Vertex(pRect.x, pRect.y + pRect.h, pColor, pUv.x, v1));
    pMesh.lstIndices.insert(pMesh.lstIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void ShapeGeometry::AddCorners(Mesh& pMesh, const SDL_FPoint (&pCorners)[4], SDL_Color pColor) {
    const int base = static_cast<int>(pMesh.lstVertices.size());
    // Texture corners in the order of pCorners, so the picture turns with the shape.
    constexpr float kU[4] = {0, 1, 1, 0};
    constexpr float kV[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) pMesh.lstVertices.push_back(Vertex(pCorners[i].x, pCorners[i].y, pColor, kU[i], kV[i]));
    pMesh.lstIndices.insert(pMesh.lstIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The centre must see the whole rim in straight lines, as it does in the convex shapes built here.
void ShapeGeometry::AddFan(Mesh& pMesh, SDL_FPoint pCentre, const std::vector<SDL_FPoint>& pRim, SDL_Color pColor) {
    const int base = static_cast<int>(pMesh.lstVertices.size());
    pMesh.lstVertices.push_back(Vertex(pCentre.x, pCentre.y, pColor));
    for (const SDL_FPoint& point : pRim) pMesh.lstVertices.push_back(Vertex(point.x, point.y, pColor));
    const int count = static_cast<int>(pRim.size());
    // The remainder joins the last rim point to the first: with 16 points, i = 15 uses base + 16
    // and base + 1.
    for (int i = 0; i < count; ++i) pMesh.lstIndices.insert(pMesh.lstIndices.end(), {base, base + 1 + i, base + 1 + (i + 1) % count});
}

void ShapeGeometry::AddRoundedRect(Mesh& pMesh, const SDL_FRect& pRect, float pRadius, SDL_Color pColor) {
    // Beyond half the shorter side the corner arcs would overlap. A 100 by 40 rectangle asked for
    // radius 30 gets 20.
    const float radius = std::clamp(pRadius, 0.0f, std::min(pRect.w, pRect.h) * 0.5f);
    if (radius < 0.5f) {
        AddQuad(pMesh, pRect, pColor);
        return;
    }
    const int segments = SegmentsFor(radius, 4, 24);
    // Corner centres, starting top-left and going clockwise on screen.
    const SDL_FPoint centres[4] = {{pRect.x + radius, pRect.y + radius},
                                   {pRect.x + pRect.w - radius, pRect.y + radius},
                                   {pRect.x + pRect.w - radius, pRect.y + pRect.h - radius},
                                   {pRect.x + radius, pRect.y + pRect.h - radius}};
    std::vector<SDL_FPoint> rim;
    for (int corner = 0; corner < 4; ++corner) {
        // The top-left arc runs from pi (left) to 1.5 pi (up), and each later corner starts a
        // quarter turn further on.
        const float start = std::numbers::pi_v<float> * (1.0f + corner * 0.5f);
        // Both arc ends are included; the straight sides come from joining one arc's end to the
        // next one's start.
        for (int s = 0; s <= segments; ++s) {
            const float angle = start + std::numbers::pi_v<float> * 0.5f * s / segments;
            rim.push_back({centres[corner].x + radius * std::cos(angle), centres[corner].y + radius * std::sin(angle)});
        }
    }
    AddFan(pMesh, {pRect.x + pRect.w * 0.5f, pRect.y + pRect.h * 0.5f}, rim, pColor);
}

void ShapeGeometry::AddEllipse(Mesh& pMesh, const SDL_FRect& pRect, SDL_Color pColor) {
    const float rx = pRect.w * 0.5f, ry = pRect.h * 0.5f;
    // Doubling cancels the half in SegmentsFor: an ellipse 100 wide and 60 high gets 50 segments.
    const int segments = SegmentsFor(std::max(rx, ry) * 2.0f, 16, 128);
    std::vector<SDL_FPoint> rim;
    // Stops short of the full turn, which would repeat the first point; AddFan closes the rim.
    for (int s = 0; s < segments; ++s) {
        const float angle = 2.0f * std::numbers::pi_v<float> * s / segments;
        rim.push_back({pRect.x + rx + rx * std::cos(angle), pRect.y + ry + ry * std::sin(angle)});
    }
    AddFan(pMesh, {pRect.x + rx, pRect.y + ry}, rim, pColor);
}

void ShapeGeometry::AddSliced(Mesh& pMesh, const SDL_FRect& pRect, float pScreenBorder, SDL_FPoint pTextureBorder, SDL_Color pColor) {
    // Borders stop at the middle so they cannot cross: a width of 10 with border 8 gives columns
    // at 0, 5, 5 and 10.
    const float bx = std::min(pScreenBorder, pRect.w * 0.5f), by = std::min(pScreenBorder, pRect.h * 0.5f);
    const float tx = std::min(pTextureBorder.x, 0.5f), ty = std::min(pTextureBorder.y, 0.5f);
    const float xs[4] = {pRect.x, pRect.x + bx, pRect.x + pRect.w - bx, pRect.x + pRect.w};
    const float ys[4] = {pRect.y, pRect.y + by, pRect.y + pRect.h - by, pRect.y + pRect.h};
    const float us[4] = {0, tx, 1 - tx, 1};
    const float vs[4] = {0, ty, 1 - ty, 1};
    const int base = static_cast<int>(pMesh.lstVertices.size());
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) pMesh.lstVertices.push_back(Vertex(xs[column], ys[row], pColor, us[column], vs[row]));
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Vertices lie four to a row, so a + 1 is to the right, a + 4 below and a + 5
            // diagonally opposite.
            const int a = base + row * 4 + column;
            pMesh.lstIndices.insert(pMesh.lstIndices.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    }
}

void ShapeGeometry::AddPolygon(Mesh& pMesh, const std::vector<SDL_FPoint>& pPoints, SDL_Color pColor) {
    if (pPoints.size() < 3) return;
    const int base = static_cast<int>(pMesh.lstVertices.size());
    for (const SDL_FPoint& point : pPoints) pMesh.lstVertices.push_back(Vertex(point.x, point.y, pColor));
    // The grid's triangles, drawn by the hundred every frame, need no ear cutting.
    if (pPoints.size() == 3) {
        pMesh.lstIndices.insert(pMesh.lstIndices.end(), {base, base + 1, base + 2});
        return;
    }
    const float winding = SignedArea(pPoints) >= 0 ? 1.0f : -1.0f;
    std::vector<int> left(pPoints.size());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = static_cast<int>(i);
    // Each pass cuts one triangle and drops its tip, so five points give two ears and a final
    // triangle.
    while (left.size() > 3) {
        std::size_t ear = 0;
        while (ear < left.size() && !IsEar(pPoints, left, ear, winding)) ++ear;
        // A degenerate outline has no ear left: close it as a fan.
        if (ear == left.size()) break;
        const std::size_t n = left.size();
        pMesh.lstIndices.insert(pMesh.lstIndices.end(), {base + left[(ear + n - 1) % n], base + left[ear], base + left[(ear + 1) % n]});
        left.erase(left.begin() + static_cast<long>(ear));
    }
    // Normally three points remain and this adds one triangle.
    for (std::size_t i = 1; i + 1 < left.size(); ++i) pMesh.lstIndices.insert(pMesh.lstIndices.end(), {base + left[0], base + left[i], base + left[i + 1]});
}
