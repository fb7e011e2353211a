#pragma once

#include <string>

#include "engine/Component.h"
#include "services/TranslationManager.h"

class Label;

// The translated label: shows the translation of textId in the
// Label of the same object, re-translates itself when the language changes, and
// switches to the built-in font for scripts the app's font does not cover.
//
// "When the component is created" is Awake: the layout sets textId and the
// label's size between AddComponent and Awake. Code that translates a label
// before it ever woke (a computed key on a hidden page) still gets the sizes
// recorded from the label first.
class TranslatedText : public Component {
public:
    // The app's rounded font and the platform's built-in font of the font table
    // (resource names, see assets/Fonts.txt).
    static inline const std::string kAppFont = "Fonts/Jaapokki-Regular";
    static inline const std::string kBuiltinFont = "Arial";

    // Translation key; empty leaves the label's text alone.
    std::string textId;
    // Show the translation upper-cased.
    bool toUpper = false;
    // The label's font size at creation, and 80 % of it (truncated).
    int originalTextSize = 0;
    int reducedTextSize = 0;

    ~TranslatedText() override;

    // The label of the same object, found the first time it is needed.
    Label* LblText();

    // Shows the translation of textId (also the language-change observer).
    void Translate();
    void ClearText();
    // The font table: ja/zh built-in font at the reduced size without best fit;
    // ko/ru/gr/th/vn built-in font at the original size with best fit; any other
    // language the app's font, original size, best fit, unless already in use.
    void RefreshFontToUse();

    void Awake() override;
    void OnDestroy() override;

private:
    void RecordSizes();
    void FitFromOriginalSize(Label& pLabel) const;

    Label* text = nullptr;
    bool sizesRecorded = false;
    TranslationManager::ObserverId observer = 0;
};
