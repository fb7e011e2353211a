#pragma once

#include "engine/platform/ITextInput.h"

// A phone opens its keyboard only for a focused field of the page: the page
// places a hidden input element over the app's field and focuses it; what the
// keyboard types, composes and deletes there comes back as the field's text.
class WebTextInput : public ITextInput {
public:
    void Start(const TextInputField& pField) override;
    void Stop() override;
    bool TakeEdit(std::string& pText) override;
    bool TakeEnter() override;
    void Show(const std::string& pText) override;
};
