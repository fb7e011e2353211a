#pragma once

#include "engine/Component.h"

// The save button's reminder: the "Save" parameter set to true makes the
// button bounce once to catch the child's eye.
class SaveButtonAnimator : public Component {
public:
    float punchAmount = 0.3f;
    float punchTime = 1.2f;

    void SetSave(bool pSave);
    bool Save() const { return save; }

private:
    bool save = false;
};
