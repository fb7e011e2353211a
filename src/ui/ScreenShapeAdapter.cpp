/*
 * Runs Adjust once for each new aspect, taking back the previous adjustment first.
 */
#include "ui/ScreenShapeAdapter.h"

#include "ui/ScrollBarGraphics.h"

float ScreenShapeAdapter::Aspect() { return ScrollBarGraphics::ScreenAspect(); }

void ScreenShapeAdapter::Follow() {
    const float aspect = Aspect();
    if (adjusted && aspect == adjustedFor) return;
    // Must precede Adjust, or adjustments that add to the element would pile up.
    if (adjusted) Undo();
    Adjust(aspect);
    adjusted = true;
    adjustedFor = aspect;
}
