/*
 * Forwards the app's text field to the page's input and hands back what was typed there when
 * polled.
 */
#include "platform/web/WebTextInput.h"

#include <cstdlib>

#include "platform/web/WebCalls.h"

void WebTextInput::Start(const TextInputField& pField) {
    tessary_text_start(static_cast<int>(pField.kind), pField.text.c_str(), pField.x, pField.y, pField.width, pField.height);
}

void WebTextInput::Stop() { tessary_text_stop(); }

bool WebTextInput::TakeEdit(std::string& pText) {
    char* text = tessary_text_take_edit();
    // Null means no edit: pText keeps its value.
    if (!text) return false;
    pText = text;
    // The buffer is ours to free, once copied.
    std::free(text);
    return true;
}

bool WebTextInput::TakeEnter() { return tessary_text_take_enter() != 0; }

void WebTextInput::Show(const std::string& pText) { tessary_text_show(pText.c_str()); }
