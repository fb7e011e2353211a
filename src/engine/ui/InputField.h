#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/platform/ITextInput.h"
#include "engine/ui/PointerEvents.h"

class Label;

// A one-line text field. A tap gives it the focus (EventSystem::Selected) and
// asks the platform for text input; typed text comes from Input::InputString(),
// Backspace removes one character (one UTF-8 code point), Return or a press
// elsewhere ends the edit. Where the platform edits a field of its own (a
// phone's keyboard, composing in place), its whole text replaces this one's. textComponent shows the text (masked with '*' for
// passwords), placeholder shows while the text is empty.
class InputField : public Component, public IPointerHandler {
public:
    enum class ContentType { Standard, Password, Email };

    Label* textComponent = nullptr;
    Label* placeholder = nullptr;
    // Most characters the text may hold; 0 for no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    bool interactable = true;

    const std::string& Text() const { return text; }
    // Cut to the character limit; the listeners hear a change.
    void SetText(const std::string& pText);
    void SetTextWithoutNotify(const std::string& pText);
    // The text as textComponent shows it.
    std::string DisplayText() const;

    bool IsFocused() const { return focused; }
    // Whether the blinking caret after the text shows this frame.
    bool CaretVisible() const;
    static constexpr float kCaretBlinkSeconds = 0.5f;
    // A held Backspace repeats after a pause.
    static constexpr float kRepeatDelay = 0.5f;
    static constexpr float kRepeatInterval = 0.05f;
    void ActivateInputField();
    void DeactivateInputField();

    void AddValueChangedListener(std::function<void(const std::string&)> pListener) { lstOnValueChanged.push_back(std::move(pListener)); }
    void AddEndEditListener(std::function<void(const std::string&)> pListener) { lstOnEndEdit.push_back(std::move(pListener)); }

    // Number of code points in UTF-8 text.
    static int CharacterCount(const std::string& pUtf8);

    bool HandlesPress() const override { return true; }
    void OnPointerClick(PointerEventData& pData) override;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Assign(std::string pText, bool pNotify);
    bool Accepts(const std::string& pSoFar, const std::string& pCharacter) const;
    std::string Kept(std::string pSoFar, const std::string& pUtf8) const;
    void Type(const std::string& pUtf8);
    void TakeEdit(ITextInput& pInput);
    TextInputField PlatformField() const;
    void Backspace();
    void RepeatBackspace();
    void Refresh();
    static void Notify(const std::vector<std::function<void(const std::string&)>>& pListeners, const std::string& pText);

    std::string text;
    bool focused = false;
    float focusedAt = 0.0f;
    float repeatAt = 0.0f;
    std::vector<std::function<void(const std::string&)>> lstOnValueChanged;
    std::vector<std::function<void(const std::string&)>> lstOnEndEdit;
};
