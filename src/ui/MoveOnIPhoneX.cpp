#include "ui/MoveOnIPhoneX.h"

#include "engine/Object.h"

void MoveOnIPhoneX::Adjust(float pAspect) {
    applied = pAspect >= wideAspect;
    if (applied) GetObject().localPosition = GetObject().localPosition + Vector3{moveBy.x, moveBy.y, 0};
}

void MoveOnIPhoneX::Undo() {
    if (applied) GetObject().localPosition = GetObject().localPosition - Vector3{moveBy.x, moveBy.y, 0};
    applied = false;
}
