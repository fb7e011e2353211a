/*
 * Accepts every aspect from 2.0 up, with no upper limit.
 */
#include "ui/MoveOnIPhoneX.h"

bool MoveOnIPhoneX::Applies(float pAspect) const { return pAspect >= wideAspect; }
