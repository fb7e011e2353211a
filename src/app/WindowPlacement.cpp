#include "app/WindowPlacement.h"

#include "app/AppOptions.h"
#include "engine/platform/IPreferences.h"
#include "platform/sdl/SdlDisplay.h"

namespace {
// Below this a child could not use the window; a stored value that small is not taken.
constexpr int kSmallestSide = 320;
constexpr int kLargestSide = 16384;

bool Usable(int pSide) { return pSide >= kSmallestSide && pSide <= kLargestSide; }
}  // namespace

void WindowPlacement::Restore(AppOptions& pOptions, const IPreferences& pPreferences) {
    const int width = pPreferences.GetInt(widthKey, 0);
    const int height = pPreferences.GetInt(heightKey, 0);
    if (!pOptions.sizeGiven && Usable(width) && Usable(height)) {
        pOptions.width = width;
        pOptions.height = height;
    }
    if (!pOptions.sizeGiven && !pOptions.fullscreen) pOptions.fullscreen = pPreferences.GetInt(fullscreenKey, 0) != 0;
}

void WindowPlacement::Remember(const SdlDisplay& pDisplay, IPreferences& pPreferences) {
    const bool fullscreen = pDisplay.IsFullscreen();
    pPreferences.SetInt(fullscreenKey, fullscreen ? 1 : 0);
    // Full screen keeps the window's own size for the next windowed run.
    if (!fullscreen) {
        int width = 0, height = 0;
        pDisplay.WindowSize(width, height);
        if (Usable(width) && Usable(height)) {
            pPreferences.SetInt(widthKey, width);
            pPreferences.SetInt(heightKey, height);
        }
    }
    pPreferences.Save();
}
