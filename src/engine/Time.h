#pragma once

// Frame time as the components read it. The scene sets it at the start of
// every frame from its injected clock.
class Time {
public:
    // Seconds since the app started, as read at the start of the current frame.
    static float time;
    static float deltaTime;
    static long frameCount;
};

// The window's size in pixels; screen points count from the bottom-left corner.
class Screen {
public:
    static int width;
    static int height;
    // Dots per inch of the display (0 when unknown).
    static float dpi;
};
