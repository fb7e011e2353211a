#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"

// A polygon hit shape in its object's local space; point queries are in
// world space (Scene::OverlapPoint).
class PolygonCollider2D : public Component {
public:
    std::vector<Vector2> points;

    PolygonCollider2D();
    ~PolygonCollider2D() override;

    bool OverlapPoint(Vector2 pWorld) const;
    // Point in polygon, boundary included.
    static bool Contains(const std::vector<Vector2>& pPolygon, Vector2 pPoint);

    void Awake() override;

private:
    bool registered = false;
};
