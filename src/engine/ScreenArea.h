#pragma once

// The part of a drawable surface the screens are laid out in. The screens are
// made for landscape shapes from 4:3 to very wide phones; a portrait or
// squarer surface shows them in a centred 4:3 band with bars above and below,
// so that no control is cut off.
struct ScreenArea {
    static constexpr float narrowestAspect = 4.0f / 3.0f;

    // Offsets from the surface's top-left corner, in pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static ScreenArea Of(int pSurfaceWidth, int pSurfaceHeight);
    bool IsLetterboxed(int pSurfaceHeight) const { return height < pSurfaceHeight; }
};
