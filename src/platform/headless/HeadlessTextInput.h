#pragma once

#include "engine/platform/ITextInput.h"

// Remembers whether the app asked for the on-screen keyboard.
class HeadlessTextInput : public ITextInput {
public:
    bool active = false;
    void Start() override { active = true; }
    void Stop() override { active = false; }
};
