#pragma once

// Asks the platform for typed text (an on-screen keyboard on touch devices).
class ITextInput {
public:
    virtual ~ITextInput() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};
