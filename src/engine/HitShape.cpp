/*
 * Tests points against a polygon that is registered with its scene from Awake until destruction.
 * OverlapPoint brings the world point into local space, so the outline itself is not transformed.
 */
#include "engine/HitShape.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/Scene.h"

PolygonCollider2D::PolygonCollider2D() = default;

PolygonCollider2D::~PolygonCollider2D() {
    // Tested first: a collider that never woke has nothing to unregister and may have no owner to
    // ask.
    if (registered && GetObject().GetScene()) GetObject().GetScene()->UnregisterCollider(*this);
}

void PolygonCollider2D::Awake() {
    if (registered) return;
    registered = true;
    GetScene().RegisterCollider(*this);
}

bool PolygonCollider2D::OverlapPoint(Vector2 pWorld) const {
    return Contains(points, GetObject().InverseTransformPoint(pWorld));
}

bool PolygonCollider2D::Contains(const std::vector<Vector2>& pPolygon, Vector2 pPoint) {
    const std::size_t n = pPolygon.size();
    // Fewer than three corners enclose nothing, and the check also keeps n - 1 from wrapping when
    // the polygon is empty.
    if (n < 3) return false;
    constexpr float kEdge = 1e-5f;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = pPolygon[i];
        const Vector2 b = pPolygon[j];
        // On an edge counts as inside, so that neighbouring shapes leave no gap.
        const Vector2 ab = b - a;
        const Vector2 ap = pPoint - a;
        const float cross = ab.x * ap.y - ab.y * ap.x;
        const float dot = ab.x * ap.x + ab.y * ap.y;
        const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
        // The cross product divided by the edge length is the distance from the edge's line, and
        // the dot product tells whether the point lies between the ends. For a (0,0), b (2,0) and
        // point (1,0), cross is 0 and dot is 2, within 0..4: on the edge.
        if (std::fabs(cross) <= kEdge * std::sqrt(lengthSquared) && dot >= -kEdge && dot <= lengthSquared + kEdge) return true;
        // Each edge crossed to the right of the point flips the result, so an odd count means
        // inside. The first test skips horizontal edges, which also keeps b.y - a.y from being
        // zero.
        if ((a.y > pPoint.y) != (b.y > pPoint.y) && pPoint.x < (b.x - a.x) * (pPoint.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}
