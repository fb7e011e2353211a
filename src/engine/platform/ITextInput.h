#pragma once

#include <string>

// The field being edited, as the platform's own text field should take it.
struct TextInputField {
    enum class Kind { Text, Email, Password };
    Kind kind = Kind::Text;
    std::string text;
    // Where the field is, in screen pixels from the bottom left.
    float x = 0, y = 0, width = 0, height = 0;
};

// Asks the platform for typed text (an on-screen keyboard on touch devices).
// A platform whose keyboard edits a field of its own (a phone's browser)
// hands back that field's whole text, composed and deleted in place.
class ITextInput {
public:
    virtual ~ITextInput() = default;
    virtual void Start(const TextInputField& pField) = 0;
    virtual void Stop() = 0;
    // The platform field's text when it changed since the last call.
    virtual bool TakeEdit(std::string& /*pText*/) { return false; }
    // Whether Enter was pressed on the platform field since the last call.
    virtual bool TakeEnter() { return false; }
    // The app kept another text than the platform field's (a refused character).
    virtual void Show(const std::string& /*pText*/) {}
};
