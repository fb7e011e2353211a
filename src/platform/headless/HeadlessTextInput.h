#pragma once

#include "engine/platform/ITextInput.h"

// Remembers whether the app asked for the on-screen keyboard, and for which
// field; tests stand in for a phone's keyboard with edit and enter.
class HeadlessTextInput : public ITextInput {
public:
    bool active = false;
    TextInputField field;
    std::string shown;
    std::string edit;
    bool edited = false;
    bool enter = false;

    void Start(const TextInputField& pField) override {
        active = true;
        field = pField;
    }
    void Stop() override { active = false; }
    bool TakeEdit(std::string& pText) override {
        if (!edited) return false;
        edited = false;
        pText = edit;
        return true;
    }
    bool TakeEnter() override {
        const bool pressed = enter;
        enter = false;
        return pressed;
    }
    void Show(const std::string& pText) override { shown = pText; }
};
