#pragma once

#include "engine/Component.h"

// Base of the components that fit an element to the screen's shape (its
// aspect ratio, width over height, as the main camera reports it). They adjust
// the element when they start; a desktop window can change shape, so they
// undo and redo the adjustment whenever the ratio changes.
class ScreenShapeAdapter : public Component {
public:
    // Very wide screens (the long phones in landscape).
    static constexpr float veryWideAspect = 2.15f;
    static constexpr float wideAspect = 2.0f;
    // Just below 16/9, so that 16:9 screens count.
    static constexpr float sixteenNineAspect = 1.777777f;
    // The margins of very wide screens, in pixels.
    static constexpr float sideMargin = 130.0f;
    static constexpr float bottomMargin = 50.0f;

    static float Aspect();

    void Start() override { Follow(); }
    void Update() override { Follow(); }

protected:
    virtual void Adjust(float pAspect) = 0;
    // Takes back exactly what the last Adjust did.
    virtual void Undo() = 0;

private:
    void Follow();

    bool adjusted = false;
    float adjustedFor = 0.0f;
};
