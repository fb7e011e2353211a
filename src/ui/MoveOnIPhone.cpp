#include "ui/MoveOnIPhone.h"

#include "engine/Object.h"

void MoveOnIPhone::Adjust(float pAspect) {
    applied = pAspect >= sixteenNineAspect && pAspect < veryWideAspect;
    if (applied) GetObject().localPosition = GetObject().localPosition + Vector3{moveBy.x, moveBy.y, 0};
}

void MoveOnIPhone::Undo() {
    if (applied) GetObject().localPosition = GetObject().localPosition - Vector3{moveBy.x, moveBy.y, 0};
    applied = false;
}
