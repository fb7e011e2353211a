#pragma once

#include <functional>

#include "engine/Component.h"

// Runs a layout's fitting again whenever the window has changed size since
// the last fitting, so that what the layout sized from the screen follows a
// resize at once. An inactive element catches up when it shows again.
class ResizeFollower : public Component {
public:
    std::function<void()> refit;
    // Also fit once when it starts (after the shape adapters above it have acted).
    bool refitAtStart = false;

    void Awake() override;
    void OnEnable() override { Follow(); }
    void Start() override;
    void Update() override { Follow(); }

private:
    void Follow();
    int fittedWidth = 0;
    int fittedHeight = 0;
    bool started = false;
};
