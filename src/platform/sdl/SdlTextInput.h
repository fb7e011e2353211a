#pragma once

#include "engine/platform/ITextInput.h"

// Switches SDL's text events (and the on-screen keyboard where there is one).
class SdlTextInput : public ITextInput {
public:
    void Start(const TextInputField& pField) override;
    void Stop() override;
};
