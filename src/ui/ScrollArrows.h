#pragma once

#include "engine/Component.h"

class Object;
class ScrollView;

// Two arrows over a vertical scroll view that tell a child the page goes on:
// each shows while there is more to see its way, and a tap glides the page
// one step that way.
class ScrollArrows : public Component {
public:
    ScrollView* scrollView = nullptr;
    Object* btnUp = nullptr;
    Object* btnDown = nullptr;
    // Content units one tap moves the page.
    float step = 340.0f;
    float transitionTime = 0.3f;

    // 1 shows what lies below, -1 what lies above.
    void Scroll(int pDirection);

    void Update() override;

private:
    // Content units the page can move, 0 when it all fits.
    float Travel() const;
};
