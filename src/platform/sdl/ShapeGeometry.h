#pragma once

#include <SDL.h>

#include <vector>

// Triangles for SDL_RenderGeometry, in SDL's pixel space (y down).
struct Mesh {
    std::vector<SDL_Vertex> lstVertices;
    std::vector<int> lstIndices;

    void Clear() {
        lstVertices.clear();
        lstIndices.clear();
    }
};

// Builds the shapes the renderer draws: quads, rounded rectangles, ellipses,
// nine-slice grids and filled polygons.
class ShapeGeometry {
public:
    // A quad with texture coordinates u0..u1, v0..v1 (v0 at the top).
    static void AddQuad(Mesh& pMesh, const SDL_FRect& pRect, SDL_Color pColor, SDL_FRect pUv = {0, 0, 1, 1});
    // A quad given by its four corners, clockwise from the top left (rotated sprites).
    static void AddCorners(Mesh& pMesh, const SDL_FPoint (&pCorners)[4], SDL_Color pColor);
    static void AddRoundedRect(Mesh& pMesh, const SDL_FRect& pRect, float pRadius, SDL_Color pColor);
    static void AddEllipse(Mesh& pMesh, const SDL_FRect& pRect, SDL_Color pColor);
    // Nine patches: corners keep pScreenBorder pixels, showing pTextureBorder
    // (as a fraction of the texture's width and height).
    static void AddSliced(Mesh& pMesh, const SDL_FRect& pRect, float pScreenBorder, SDL_FPoint pTextureBorder, SDL_Color pColor);
    // A simple polygon, triangulated by ear clipping (either winding).
    static void AddPolygon(Mesh& pMesh, const std::vector<SDL_FPoint>& pPoints, SDL_Color pColor);

private:
    static void AddFan(Mesh& pMesh, SDL_FPoint pCentre, const std::vector<SDL_FPoint>& pRim, SDL_Color pColor);
};
