#pragma once

// Where a desktop window goes so that all of it lies in the display's usable
// area (without the panels and docks): no larger than the area, no smaller
// than the app's smallest window, moved in when any edge is outside.
struct WindowFit {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    struct Size {
        int width;
        int height;
    };
    static WindowFit Inside(const WindowFit& pUsable, const WindowFit& pWindow, Size pSmallest);
};
