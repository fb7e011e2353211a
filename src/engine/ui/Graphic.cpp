/*
 * Walks from the graphic's own object up through its parents, so an enabled CanvasGroup on the
 * object itself counts as well as those above it, both for alpha and for pointer blocking.
 */
#include "engine/ui/Graphic.h"

#include "engine/Object.h"
#include "engine/ui/CanvasGroup.h"

float Graphic::EffectiveAlpha() const {
    float alpha = color.a * tint.a;
    for (const Object* at = &GetObject(); at; at = at->Parent()) {
        if (const auto* group = at->GetComponent<CanvasGroup>(); group && group->IsEnabled()) alpha *= group->alpha;
    }
    return alpha;
}

bool Graphic::BlocksPointer() const {
    for (const Object* at = &GetObject(); at; at = at->Parent()) {
        if (const auto* group = at->GetComponent<CanvasGroup>(); group && group->IsEnabled() && !group->blocksRaycasts) return false;
    }
    return true;
}
