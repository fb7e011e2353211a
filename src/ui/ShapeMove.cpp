/*
 * Shifts the element by moveBy when Applies accepts the aspect, and shifts it back only if that
 * happened.
 */
#include "ui/ShapeMove.h"

#include "engine/Object.h"

void ShapeMove::Adjust(float pAspect) {
    applied = Applies(pAspect);
    if (applied) GetObject().localPosition = GetObject().localPosition + Vector3{moveBy.x, moveBy.y, 0};
}

void ShapeMove::Undo() {
    if (applied) GetObject().localPosition = GetObject().localPosition - Vector3{moveBy.x, moveBy.y, 0};
    applied = false;
}
