#include "ui/ResizeFollower.h"

#include "engine/Time.h"

void ResizeFollower::Awake() {
    // The layout was fitted to the screen it was built on.
    fittedWidth = Screen::width;
    fittedHeight = Screen::height;
}

void ResizeFollower::Start() {
    started = true;
    if (refitAtStart && refit) refit();
    Follow();
}

void ResizeFollower::Follow() {
    if (!started || (fittedWidth == Screen::width && fittedHeight == Screen::height)) return;
    fittedWidth = Screen::width;
    fittedHeight = Screen::height;
    if (refit) refit();
}
