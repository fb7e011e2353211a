#pragma once

#include "engine/Component.h"

class ScrollView;

// Keeps a scroll view's content the height its layout was made for, and never
// less than the view: where the screen gives the view less (a landscape phone
// at its density) the content scrolls, elsewhere it fills the view and stands
// still. It sits on the view's object; the content hangs from the view's top.
class ScrollWhenShort : public Component {
public:
    ScrollView* scrollView = nullptr;
    // In the content's local units.
    float designHeight = 0.0f;

    // Back to the content's top, at once (a page shown again starts there).
    void ScrollToTop();

    void Start() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit();
};
