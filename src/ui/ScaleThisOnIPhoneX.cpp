/*
 * Saves the rectangle before AppSettings is given it to change, so that Undo can put it back
 * whole.
 */
#include "ui/ScaleThisOnIPhoneX.h"

#include "account/AppSettings.h"

void ScaleThisOnIPhoneX::Adjust(float) {
    before = GetObject().Rect();
    AppSettings::SetIPhoneXBorders(GetObject().Rect());
}

void ScaleThisOnIPhoneX::Undo() { GetObject().Rect() = before; }
