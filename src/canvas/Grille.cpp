/*
 * Builds a grid of coloured triangles, sizes and places it for the screen, then answers questions
 * about its colours and about the triangle under a point. Building fills lstTriangles column by
 * column, and both the text form and the hit test rely on that order, so largeur and hauteur must
 * stay as they were when the triangles were made. A build leaves the grid hidden, and it is
 * switched on from outside when a drawing needs it.
 */
#include "canvas/Grille.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "canvas/GridString.h"
#include "canvas/GrilleController.h"
#include "canvas/Triangle.h"
#include "engine/Camera.h"
#include "engine/HitShape.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"

void Grille::Start() { Build(); }

void Grille::Build() {
    // Start can run after the controller has already built and shown this grid; without the flag
    // that late call would hide it again.
    if (built) return;
    built = true;
    grilleController = GetObject().GetComponentInParent<GrilleController>();
    CreateGrid();
    FitToScreen();
    GetObject().SetActive(false);
}

bool Grille::HasFallingDiagonal(int pColumn, int pRow) const {
    const bool even = (pColumn + pRow) % 2 == 0;
    return usesReverseTriangleOrientation ? !even : even;
}

Vector3 Grille::CellCentre(int pColumn, int pRow) const {
    // The grid is centred on its own origin: with 8 columns the centres run from 0.64 - 5.12 =
    // -4.48 to 9.6 - 5.12 = 4.48.
    return {(pColumn + 0.5f) * cellSize - largeur * cellSize * 0.5f, (pRow + 0.5f) * cellSize - hauteur * cellSize * 0.5f, 0.0f};
}

void Grille::CreateGrid() {
    if (!lstTriangles.empty()) return;
    if (!grilleController || !grilleController->triangleTemplate) {
        Log::Error("Grille " + GetObject().name + ": no triangle template, the grid stays empty");
        return;
    }
    // The clamps keep a negative side from turning into a huge unsigned size; an 8 x 6 grid
    // reserves 96.
    lstTriangles.reserve(2u * std::max(0, largeur) * std::max(0, hauteur));
    for (int c = 0; c < largeur; ++c) {
        for (int r = 0; r < hauteur; ++r) {
            Object& holder = GetObject().AddChild("Cell " + std::to_string(c) + "," + std::to_string(r));
            holder.localPosition = CellCentre(c, r);
            for (int half = 0; half < 2; ++half) {
                Triangle& triangle = grilleController->triangleTemplate(holder);
                triangle.GetObject().localRotation = half == 0 ? 0.0f : 180.0f;
                // Count() is read before the push, so the index equals the triangle's place in the
                // list: with 6 rows, cell (2, 3) gets 2 x (2 x 6 + 3) = 30 and 31.
                triangle.SetTriangleIndex(Count());
                lstTriangles.push_back(&triangle);
            }
            holder.localRotation = HasFallingDiagonal(c, r) ? 90.0f : 0.0f;
        }
    }
}

void Grille::FitToScreen() {
    Camera* camera = GetScene().MainCamera();
    if (!camera) {
        Log::Error("Grille " + GetObject().name + ": no camera to fit the grid to");
        return;
    }
    const float aspect = camera->Aspect();
    const float ratio = aspect < longScreenAspect && usesSmallerRatio ? screenHeightSmallRatioToOccupy : screenHeightRatioToOccupy;
    // The view is twice orthographicSize high: at size 5 and ratio 0.9, 6 rows must fill 9 units,
    // so the scale is 9 / 7.68, about 1.17.
    const float scale = 2.0f * camera->orthographicSize * ratio / (hauteur * cellSize);
    GetObject().localScale = {scale, scale, 1.0f};

    const float toolbar = grilleController ? grilleController->ToolbarScreenWidth() : 0.0f;
    // Middle of the width left beside the toolbar: 200 of 1000 pixels taken gives 200 + 400 = 600.
    const float x = toolbar + (Screen::width - toolbar) * 0.5f;
    GetObject().SetPosition({camera->ScreenToWorldPoint({x, 0.0f}).x, 0.0f, 0.0f});
    // Comes last because it overrides the centred position. At an aspect of exactly
    // longScreenAspect neither this nor the smaller ratio applies.
    if (aspect > longScreenAspect && usesSpecificPosition) GetObject().SetPosition(specificIphoneXPosition);
}

void Grille::Clear() {
    for (Triangle* triangle : lstTriangles) triangle->SetColor(Color::White(), false);
}

std::string Grille::ToString() const {
    std::vector<Color> colors;
    colors.reserve(lstTriangles.size());
    for (const Triangle* triangle : lstTriangles) colors.push_back(triangle->GetColor());
    return GridString::Write(largeur, hauteur, colors);
}

Triangle& Grille::GetTriangleAt(int pIndex) const {
    if (pIndex < 0 || pIndex >= Count()) {
        throw std::out_of_range("Grille::GetTriangleAt: index " + std::to_string(pIndex) + " outside 0.." + std::to_string(Count() - 1));
    }
    return *lstTriangles[pIndex];
}

bool Grille::IsWorthyGrid() const {
    const auto coloured = std::count_if(lstTriangles.begin(), lstTriangles.end(),
                                        [](const Triangle* triangle) { return !(triangle->GetColor() == Color::White()); });
    return coloured > 3;
}

int Grille::GetNbTrianglesOfColor(const Color& pColor) const {
    return static_cast<int>(std::count_if(lstTriangles.begin(), lstTriangles.end(),
                                          [&](const Triangle* triangle) { return triangle->GetColor() == pColor; }));
}

Triangle* Grille::TriangleAtWorld(Vector2 pWorld) const {
    if (!GetObject().ActiveInHierarchy() || lstTriangles.empty()) return nullptr;
    const Vector2 local = GetObject().InverseTransformPoint(pWorld);
    // Inverse of CellCentre: -4.48 / 1.28 + 4 = 0.5 falls in column 0. Flooring sends points left
    // of the grid to negative columns, where truncation would give 0.
    const int column = static_cast<int>(std::floor(local.x / cellSize + largeur * 0.5f));
    const int row = static_cast<int>(std::floor(local.y / cellSize + hauteur * 0.5f));
    // Offset 0 comes first, so the computed cell is asked before its neighbours.
    constexpr int kAround[] = {0, -1, 1};
    for (int dc : kAround) {
        for (int dr : kAround) {
            const int c = column + dc;
            const int r = row + dr;
            if (c < 0 || c >= largeur || r < 0 || r >= hauteur) continue;
            for (int half = 0; half < 2; ++half) {
                Triangle* triangle = lstTriangles[2 * (c * hauteur + r) + half];
                const auto* shape = triangle->GetObject().GetComponent<PolygonCollider2D>();
                if (shape && shape->IsActiveAndEnabled() && shape->OverlapPoint(pWorld)) return triangle;
            }
        }
    }
    return nullptr;
}
