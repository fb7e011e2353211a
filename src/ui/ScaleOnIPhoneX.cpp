/*
 * Adds scaleBy to the local scale at aspect 2.15 or more and subtracts it again in Undo.
 */
#include "ui/ScaleOnIPhoneX.h"

#include "engine/Object.h"

void ScaleOnIPhoneX::Adjust(float pAspect) {
    applied = pAspect >= veryWideAspect;
    if (applied) GetObject().localScale = GetObject().localScale + Vector3{scaleBy.x, scaleBy.y, 0};
}

void ScaleOnIPhoneX::Undo() {
    // Subtracting, rather than restoring a saved scale, keeps changes made to the scale in
    // between.
    if (applied) GetObject().localScale = GetObject().localScale - Vector3{scaleBy.x, scaleBy.y, 0};
    applied = false;
}
