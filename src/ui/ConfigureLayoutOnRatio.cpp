/*
 * Swaps a layout's alignment, spacing and padding for its own on wide enough screens, keeping the
 * old values for Undo.
 */
#include "ui/ConfigureLayoutOnRatio.h"

void ConfigureLayoutOnRatio::Adjust(float pAspect) {
    // Without a layout this stays false, so Undo never touches a null one.
    applied = layout && pAspect >= ratio;
    if (!applied) return;
    paddingBefore = layout->padding;
    spacingBefore = layout->spacing;
    anchorBefore = layout->childAlignment;
    layout->childAlignment = textanchor;
    layout->spacing = spacing;
    layout->padding = padding;
}

void ConfigureLayoutOnRatio::Undo() {
    if (!applied) return;
    layout->childAlignment = anchorBefore;
    layout->spacing = spacingBefore;
    layout->padding = paddingBefore;
    applied = false;
}
