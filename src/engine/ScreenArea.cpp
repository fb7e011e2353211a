/*
 * Fits a centred band into surfaces narrower than narrowestAspect and leaves other surfaces whole.
 */
#include "engine/ScreenArea.h"

#include <cmath>

ScreenArea ScreenArea::Of(int pSurfaceWidth, int pSurfaceHeight) {
    ScreenArea area{0, 0, pSurfaceWidth, pSurfaceHeight};
    if (pSurfaceWidth <= 0 || pSurfaceHeight <= 0) return area;
    if (static_cast<float>(pSurfaceWidth) / static_cast<float>(pSurfaceHeight) >= narrowestAspect) return area;
    // A 1000 by 1000 surface gives height 750 and y 125.
    area.height = static_cast<int>(std::floor(static_cast<float>(pSurfaceWidth) / narrowestAspect));
    area.y = (pSurfaceHeight - area.height) / 2;
    return area;
}
