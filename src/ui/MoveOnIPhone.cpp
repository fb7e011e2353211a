/*
 * Accepts aspects from 1.777777 up to but below 2.15, so 2.0 moves and 2.15 does not.
 */
#include "ui/MoveOnIPhone.h"

bool MoveOnIPhone::Applies(float pAspect) const { return pAspect >= sixteenNineAspect && pAspect < veryWideAspect; }
