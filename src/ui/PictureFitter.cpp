/*
 * Scales the texture's size by a single factor, every frame, so that it fits maxSize.
 */
#include "ui/PictureFitter.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/ui/Image.h"

void PictureFitter::Fit() {
    if (!image) image = GetObject().GetComponent<Image>();
    if (!image || !image->sprite || !image->sprite->texture) return;
    const float width = static_cast<float>(image->sprite->texture->Width());
    const float height = static_cast<float>(image->sprite->texture->Height());
    if (width <= 0 || height <= 0) return;
    // The tighter side decides: 800 by 300 in a box of 400 by 300 gives min(0.5, 1), so 400 by
    // 150. Smaller pictures are enlarged.
    const float scale = std::min(maxSize.x / width, maxSize.y / height);
    GetObject().SetSizeDelta({width * scale, height * scale});
}
