#pragma once

#include "canvas/Grille.h"
#include "canvas/Triangle.h"
#include "engine/Camera.h"
#include "engine/HitShape.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessPlatform.h"

// Clicks on triangles of the shown grid with the mouse, as an author or a child would.
class TriangleClicks {
public:
    TriangleClicks(HeadlessPlatform& pPlatform, Scene& pScene) : platform(pPlatform), scene(pScene) {}

    void Frames(int pCount) {
        for (int i = 0; i < pCount; ++i) {
            platform.Clock().Advance(1.0 / 60.0);
            scene.RunFrame();
        }
    }

    // Press in one frame, release in the next.
    void Click(const Grille& pGrille, int pIndex) {
        const Vector2 point = PointInside(pGrille, pIndex);
        Input::FeedMouseMove(scene.MainCamera()->WorldToScreenPoint({point.x, point.y, 0}));
        Input::FeedMouseButton(true);
        Frames(1);
        Input::FeedMouseButton(false);
        Frames(1);
    }

    // A world point that the grid's hit shapes give to that triangle.
    Vector2 PointInside(const Grille& pGrille, int pIndex) const {
        const int cell = pIndex / 2;
        const Vector3 local = pGrille.CellCentre(cell / pGrille.hauteur, cell % pGrille.hauteur);
        const Vector2 middle = pGrille.GetObject().TransformPoint({local.x, local.y});
        const float step = pGrille.GetObject().LossyScale().x * Grille::cellSize * 0.3f;
        for (Vector2 offset : {Vector2{step, step}, Vector2{step, -step}, Vector2{-step, step}, Vector2{-step, -step}}) {
            const Vector2 candidate{middle.x + offset.x, middle.y + offset.y};
            PolygonCollider2D* hit = scene.OverlapPoint(candidate);
            const Triangle* triangle = hit ? hit->GetObject().GetComponent<Triangle>() : nullptr;
            if (triangle && triangle->TriangleIndex() == pIndex) return candidate;
        }
        return middle;
    }

private:
    HeadlessPlatform& platform;
    Scene& scene;
};
