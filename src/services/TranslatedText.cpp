/*
 * Keeps a Label's text and font in step with the current language. Awake translates and
 * subscribes; each language change then runs Translate, which sets the font before it writes the
 * text. The methods reach the label through LblText, whose first success also records the sizes,
 * so the font code never works with unrecorded ones. The subscription captures this object and
 * therefore has to end before the object does.
 */
#include "services/TranslatedText.h"

#include <algorithm>
#include <cctype>

#include "engine/Object.h"
#include "engine/ui/Label.h"

TranslatedText::~TranslatedText() {
    // A component torn down without OnDestroy must not stay subscribed.
    if (observer != 0 && TranslationManager::HasInstance()) TranslationManager::Instance().RemoveLanguageChangedObserver(observer);
}

Label* TranslatedText::LblText() {
    if (!text) {
        text = GetObject().GetComponent<Label>();
        if (text) RecordSizes();
    }
    return text;
}

void TranslatedText::RecordSizes() {
    // Records once, since RefreshFontToUse overwrites fontSize. A size of 33 gives 26; reading the
    // label again after that would shrink it to 20.
    if (sizesRecorded || !text) return;
    sizesRecorded = true;
    originalTextSize = static_cast<int>(text->fontSize);
    reducedTextSize = static_cast<int>(originalTextSize * 0.8f);
}

void TranslatedText::Awake() {
    LblText();
    if (!textId.empty()) Translate();
    observer = TranslationManager::Instance().AddLanguageChangedObserver([this] { Translate(); });
    RefreshFontToUse();
}

void TranslatedText::OnDestroy() {
    if (observer != 0 && TranslationManager::HasInstance()) TranslationManager::Instance().RemoveLanguageChangedObserver(observer);
    observer = 0;
}

void TranslatedText::Translate() {
    RefreshFontToUse();
    if (textId.empty()) return;
    Label* label = LblText();
    if (!label) return;
    const std::string translation = TranslationManager::Instance().Translate(textId);
    // The table writes line breaks as a backslash and an "n".
    std::string shown;
    shown.reserve(translation.size());
    for (std::size_t i = 0; i < translation.size(); ++i) {
        // A backslash at the very end has no following character and is kept as it is.
        if (translation[i] == '\\' && i + 1 < translation.size() && translation[i + 1] == 'n') {
            shown += '\n';
            ++i;
        } else {
            shown += translation[i];
        }
    }
    // Upper-casing comes after the line breaks are replaced; done earlier, it would turn the
    // marker's "n" into "N" and the loop would miss it.
    if (toUpper) shown = TranslationManager::ToUpper(shown);
    label->text = std::move(shown);
}

void TranslatedText::ClearText() {
    if (Label* label = LblText()) label->text.clear();
}

// Best fit shrinks from the label's largest size: that is the size the layout
// gave, or a big title would drop to the label's default largest size.
void TranslatedText::FitFromOriginalSize(Label& pLabel) const {
    pLabel.fontSize = static_cast<float>(originalTextSize);
    pLabel.maxFontSize = static_cast<float>(originalTextSize);
    pLabel.bestFit = true;
}

void TranslatedText::RefreshFontToUse() {
    Label* label = LblText();
    if (!label) return;
    const std::string& code = TranslationManager::Instance().GetLanguageCode();
    if (code == "ja" || code == "zh") {
        label->fontName = kBuiltinFont;
        label->fontSize = static_cast<float>(reducedTextSize);
        label->bestFit = false;
        return;
    }
    if (code == "ko" || code == "ru" || code == "gr" || code == "th" || code == "vn") {
        label->fontName = kBuiltinFont;
        FitFromOriginalSize(*label);
        return;
    }
    std::string font = label->fontName;
    std::transform(font.begin(), font.end(), font.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A label already using a font with this name in any letter case keeps its own font, size and
    // fit.
    if (font.find("jaapokki") == std::string::npos) {
        label->fontName = kAppFont;
        FitFromOriginalSize(*label);
    }
}
