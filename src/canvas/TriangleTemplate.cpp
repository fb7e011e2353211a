/*
 * Assembles one grid triangle as an object with a collider, a hidden back shape, a front shape and
 * the Triangle component that drives both. Collider and shapes come from the same outline
 * function, with and without the inset.
 */
#include "canvas/TriangleTemplate.h"

#include <cmath>

#include "canvas/Triangle.h"
#include "engine/HitShape.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"

std::vector<Vector2> TriangleTemplate::HalfCell() { return InsetHalfCell(0.0f); }

std::vector<Vector2> TriangleTemplate::InsetHalfCell(float pInset) {
    const float half = cellSize * 0.5f;
    // The diagonal moves by the inset along its normal, that is by inset x sqrt(2) along an axis.
    const float diagonal = pInset * std::sqrt(2.0f);
    // With cellSize 1.28 and inset 0.028, half is 0.64 and diagonal about 0.0396, giving (-0.572,
    // -0.612), (0.612, -0.612) and (0.612, 0.572). Inset 0 gives the corners at ±0.64.
    return {{-half + pInset + diagonal, -half + pInset},
            {half - pInset, -half + pInset},
            {half - pInset, half - pInset - diagonal}};
}

Triangle& TriangleTemplate::Build(Object& pParent) const {
    Object& object = pParent.AddChild("Triangle");
    // The hit shape is not inset, so a touch on the thin line between two painted shapes still
    // meets a triangle.
    object.AddComponent<PolygonCollider2D>().points = HalfCell();

    const std::vector<Vector2> shape = InsetHalfCell(inset);
    auto& back = object.AddChild("Back").AddComponent<SpriteRenderer>();
    back.polygon = shape;
    back.sortingOrder = Triangle::backSortingOrder;
    back.GetObject().SetActive(false);
    auto& front = object.AddChild("Front").AddComponent<SpriteRenderer>();
    front.polygon = shape;
    front.sortingOrder = Triangle::frontSortingOrder;

    // Awake uses spriteBack, but runs only at the next activation pass, so setting the two
    // pointers after AddComponent is in time.
    auto& triangle = object.AddComponent<Triangle>();
    triangle.spriteFront = &front;
    triangle.spriteBack = &back;
    return triangle;
}
