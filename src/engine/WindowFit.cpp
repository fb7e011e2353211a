#include "engine/WindowFit.h"

#include <algorithm>

namespace {
// One side: the size clamped to the room (but not below the smallest), the start moved inside.
void FitSide(int pRoomStart, int pRoomSize, int pSmallest, int& pStart, int& pSize) {
    pSize = std::max(std::min(pSize, pRoomSize), std::min(pSmallest, pRoomSize));
    if (pStart < pRoomStart || pStart + pSize > pRoomStart + pRoomSize) pStart = pRoomStart + (pRoomSize - pSize) / 2;
}
}  // namespace

WindowFit WindowFit::Inside(const WindowFit& pUsable, const WindowFit& pWindow, Size pSmallest) {
    WindowFit fit = pWindow;
    FitSide(pUsable.x, pUsable.width, pSmallest.width, fit.x, fit.width);
    FitSide(pUsable.y, pUsable.height, pSmallest.height, fit.y, fit.height);
    return fit;
}
