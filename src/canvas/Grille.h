#pragma once

#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector.h"

class GrilleController;
class Triangle;

// One grid of largeur x hauteur square cells, each cut along a diagonal into
// two triangles. Cell (c, r) counts columns from the left and rows from the
// bottom; its triangles have the indices 2 (c hauteur + r) (the half holding
// the right edge) and that + 1 (the half holding the left edge). Neighbouring
// cells never share a diagonal direction.
class Grille : public Component {
public:
    static constexpr float cellSize = 1.28f;
    // Screens wider than this (width / height) are the very long phones.
    static constexpr float longScreenAspect = 2.15f;

    int largeur = 8;
    int hauteur = 6;
    float screenHeightRatioToOccupy = 0.9f;
    float screenHeightSmallRatioToOccupy = 0.85f;
    bool usesSmallerRatio = false;
    bool usesReverseTriangleOrientation = false;
    bool usesSpecificPosition = false;
    Vector3 specificIphoneXPosition;
    GrilleController* grilleController = nullptr;
    std::vector<Triangle*> lstTriangles;

    // Builds, sizes and places the grid once, then hides it. The controller
    // calls it too, so that a grid shown before its first frame is ready.
    void Build();
    void CreateGrid();
    // Every triangle white, at once; disabled triangles keep their colour.
    void Clear();
    std::string ToString() const;
    // Throws std::out_of_range outside 0 .. count - 1.
    Triangle& GetTriangleAt(int pIndex) const;
    // More than 3 triangles are not white.
    bool IsWorthyGrid() const;
    int GetNbTrianglesOfColor(const Color& pColor) const;
    int Count() const { return static_cast<int>(lstTriangles.size()); }
    bool IsBuilt() const { return built; }

    // Triangles in index order.
    std::vector<Triangle*>::const_iterator begin() const { return lstTriangles.cbegin(); }
    std::vector<Triangle*>::const_iterator end() const { return lstTriangles.cend(); }

    // The triangle whose hit shape holds a world point, or none. Only the
    // cell under the point and its neighbours (for points on shared edges)
    // are asked, so that a query costs the same whatever the grid's size.
    Triangle* TriangleAtWorld(Vector2 pWorld) const;

    // Whether cell (c, r) is cut from top-left to bottom-right.
    bool HasFallingDiagonal(int pColumn, int pRow) const;
    Vector3 CellCentre(int pColumn, int pRow) const;

    // Sizes and places the grid for the screen as it is now (also after a resize).
    void FitToScreen();

    void Start() override;

private:
    bool built = false;
};
