/*
 * Writes the sorting layer and order of the sprite on the same object, once at start from the
 * component's fields and later through Set; an object without a sprite is left alone.
 */
#include "ui/SetFrontLayer.h"

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"

void SetFrontLayer::Start() {
    SpriteRenderer* sprite = GetObject().GetComponent<SpriteRenderer>();
    if (!sprite) return;
    if (onFrontLayer) sprite->sortingLayerName = SpriteRenderer::frontLayer;
    // 0 means unset here, whereas the two-argument Set writes a 0 too.
    if (sortingOrder != 0) sprite->sortingOrder = sortingOrder;
}

void SetFrontLayer::Set(bool pOnFrontLayer) {
    if (SpriteRenderer* sprite = GetObject().GetComponent<SpriteRenderer>()) {
        sprite->sortingLayerName = pOnFrontLayer ? SpriteRenderer::frontLayer : SpriteRenderer::defaultLayer;
    }
}

void SetFrontLayer::Set(bool pOnFrontLayer, int pSortingOrder) {
    SpriteRenderer* sprite = GetObject().GetComponent<SpriteRenderer>();
    if (!sprite) return;
    if (pOnFrontLayer) sprite->sortingLayerName = SpriteRenderer::frontLayer;
    sprite->sortingOrder = pSortingOrder;
}
