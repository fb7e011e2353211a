/*
 * Edits one line of UTF-8 text by whole code points and keeps its two labels in step with it.
 * Typed characters, the platform's own field, Backspace and callers' texts all end in Assign, the
 * one place that stores text, redraws and tells the listeners. Focus is shared through
 * EventSystem's selection: activating claims it, and Update ends the edit once another component
 * holds it.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"

namespace {
// Continuation bytes have the form 10xxxxxx: in "é" (C3 A9), A9 & C0 gives 80, so A9 stays with
// C3.
bool IsContinuation(unsigned char pByte) { return (pByte & 0xC0) == 0x80; }

// Splits UTF-8 text into code points; a stray continuation byte stays with
// the code point before it.
std::vector<std::string> CodePoints(const std::string& pUtf8) {
    std::vector<std::string> result;
    for (char c : pUtf8) {
        // The empty test comes first because back() needs an element, even when the text opens
        // with a continuation byte.
        if (result.empty() || !IsContinuation(static_cast<unsigned char>(c))) result.emplace_back();
        result.back() += c;
    }
    return result;
}

// Null without installed services or a text input, so callers test the result.
ITextInput* TextInput() {
    return PlatformServices::IsInstalled() ? PlatformServices::Current().textInput.get() : nullptr;
}
}  // namespace

int InputField::CharacterCount(const std::string& pUtf8) { return static_cast<int>(CodePoints(pUtf8).size()); }

void InputField::SetText(const std::string& pText) { Assign(pText, true); }

void InputField::SetTextWithoutNotify(const std::string& pText) { Assign(pText, false); }

// The limit counts code points, not bytes: with a limit of 3, "été!" becomes "été", five bytes
// long.
void InputField::Assign(std::string pText, bool pNotify) {
    if (characterLimit > 0) {
        std::string cut;
        int count = 0;
        for (const std::string& character : CodePoints(pText)) {
            if (count++ == characterLimit) break;
            cut += character;
        }
        pText = std::move(cut);
    }
    // An unchanged text stops here, so a listener that sets the same text again does not loop.
    if (pText == text) return;
    text = std::move(pText);
    // Restarts the blink, so the caret shows right after a change.
    focusedAt = Time::time;
    Refresh();
    if (pNotify) Notify(lstOnValueChanged, text);
}

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password) return text;
    // One star per code point: "é" takes two bytes but gives one star.
    return std::string(CharacterCount(text), '*');
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = DisplayText();
    if (placeholder) placeholder->SetEnabled(text.empty());
}

void InputField::Notify(const std::vector<std::function<void(const std::string&)>>& pListeners, const std::string& pText) {
    // Iterates over a copy, since a listener may add another and reallocate the member vector; the
    // new one is first heard next time.
    auto listeners = pListeners;
    for (auto& listener : listeners) listener(pText);
}

// Judges one code point against the text kept so far. SetText bypasses these rules apart from the
// limit.
bool InputField::Accepts(const std::string& pSoFar, const std::string& pCharacter) const {
    if (pCharacter.size() == 1 && static_cast<unsigned char>(pCharacter[0]) < 0x20) return false;
    if (characterLimit > 0 && CharacterCount(pSoFar) >= characterLimit) return false;
    if (contentType == ContentType::Email) {
        if (pCharacter == " ") return false;
        if (pCharacter == "@" && pSoFar.find('@') != std::string::npos) return false;
    }
    return true;
}

// Each accepted character counts for the next test: as an email, "a@b@c" becomes "a@bc".
std::string InputField::Kept(std::string pSoFar, const std::string& pUtf8) const {
    for (const std::string& character : CodePoints(pUtf8)) {
        if (Accepts(pSoFar, character)) pSoFar += character;
    }
    return pSoFar;
}

void InputField::Type(const std::string& pUtf8) { Assign(Kept(text, pUtf8), true); }

// The platform's field was edited in place: its whole text, under this field's rules.
void InputField::TakeEdit(ITextInput& pInput) {
    std::string edited;
    if (!pInput.TakeEdit(edited)) return;
    // Starts from empty because the edit is the whole text, not an addition.
    const std::string kept = Kept({}, edited);
    Assign(kept, true);
    // Writes back only when the rules dropped something, so both fields agree again.
    if (kept != edited) pInput.Show(kept);
}

TextInputField InputField::PlatformField() const {
    TextInputField field;
    field.kind = contentType == ContentType::Email      ? TextInputField::Kind::Email
                 : contentType == ContentType::Password ? TextInputField::Kind::Password
                                                        : TextInputField::Kind::Text;
    field.text = text;
    if (GetObject().rect && RectLayout::CanvasOf(GetObject())) {
        const Rect screen = RectLayout::ScreenRect(GetObject());
        field.x = screen.x;
        field.y = screen.y;
        field.width = screen.width;
        field.height = screen.height;
    }
    return field;
}

void InputField::Backspace() {
    std::vector<std::string> characters = CodePoints(text);
    if (characters.empty()) return;
    characters.pop_back();
    std::string shorter;
    for (const std::string& character : characters) shorter += character;
    Assign(shorter, true);
}

bool InputField::CaretVisible() const {
    if (!focused) return false;
    // Even half-second periods show the caret: 0.2 s after a change gives 0, shown; 0.7 s gives 1,
    // hidden.
    return static_cast<int>(std::floor((Time::time - focusedAt) / kCaretBlinkSeconds)) % 2 == 0;
}

void InputField::RepeatBackspace() {
    if (Input::GetKeyDown(KeyCode::Backspace)) {
        Backspace();
        repeatAt = Time::time + kRepeatDelay;
        return;
    }
    if (!Input::GetKey(KeyCode::Backspace)) return;
    // Catches up after a slow frame: pressed at 10.0, a frame at 10.62 removes the characters due
    // at 10.50, 10.55 and 10.60.
    while (Time::time >= repeatAt && !text.empty()) {
        Backspace();
        repeatAt += kRepeatInterval;
    }
}

void InputField::ActivateInputField() {
    if (!interactable || !IsActiveAndEnabled()) return;
    EventSystem::SetSelected(this);
    // A tap on the focused field opens a keyboard the user closed again.
    if (ITextInput* input = TextInput()) input->Start(PlatformField());
    if (focused) return;
    focused = true;
    focusedAt = Time::time;
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Cleared before the calls below, so a listener that deactivates the field again returns at
    // once and the end is heard once.
    focused = false;
    if (EventSystem::Selected() == this) EventSystem::SetSelected(nullptr);
    // A tap on another field moved the platform's field there: it stays open.
    ITextInput* input = TextInput();
    if (input && !dynamic_cast<InputField*>(EventSystem::Selected())) input->Stop();
    Notify(lstOnEndEdit, text);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Awake() { Refresh(); }

void InputField::Update() {
    if (!focused) return;
    // A press elsewhere took the focus away.
    if (EventSystem::Selected() != this) {
        DeactivateInputField();
        return;
    }
    if (!Input::InputString().empty()) Type(Input::InputString());
    ITextInput* input = TextInput();
    if (input) TakeEdit(*input);
    RepeatBackspace();
    // Checked last, so text arriving in the same frame as Return is part of what the end-edit
    // listeners get.
    if (Input::GetKeyDown(KeyCode::Return) || (input && input->TakeEnter())) DeactivateInputField();
}

void InputField::OnDisable() { DeactivateInputField(); }
