#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

class Label;
class UIFade;

// The screen's yes/no confirmation. Each opening replaces the observer, so the
// answer goes to the one caller that asked.
class YesNoPopup : public Component {
public:
    using StatusUpdateChoice = std::function<void(bool)>;

    static constexpr float fadeTime = 0.2f;
    static constexpr float fadeScale = 0.75f;

    Label* lblQuestion = nullptr;
    // The popup's fade; the one on its own object when left unset.
    UIFade* uiFade = nullptr;

    // The current scene's popup, looked up on first use; none (and an error
    // line) when the screen has none.
    static YesNoPopup* Instance();

    void Show(const std::string& pQuestion, StatusUpdateChoice pCallback);
    void Yes();
    void No();
    // Closes without an answer.
    void Cancel();
    void Hide();
    void SetChoiceObserver(StatusUpdateChoice pMethode);

    void OnDestroy() override;

private:
    void Answer(bool pChoice);
    UIFade& Fade();

    std::vector<StatusUpdateChoice> OnChoiceObserver;
    static YesNoPopup* _instance;
};
