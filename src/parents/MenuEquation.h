#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"

class Label;
class Object;
class UIFade;

// The grown-ups' gate: a multiplication of two digits whose product has two
// digits; the caller's follow-up runs only after the right answer. One gate in
// the main screen serves every door of the parent area; each Show replaces
// the follow-up, so it always belongs to the last caller.
//
// Digits typed while the success or the error routine runs are ignored: a
// second digit during the blink would validate again and run the follow-up
// twice.
class MenuEquation : public Component {
public:
    using StatusUpdateSuccess = std::function<void()>;

    static constexpr float blinkTime = 0.2f;
    static constexpr int blinkCount = 3;
    static constexpr float errorTime = 1.0f;
    static constexpr float popupScaleTime = 0.5f;

    Label* txtNumber1 = nullptr;
    Label* txtNumber2 = nullptr;
    Label* txtAnswer1 = nullptr;
    Label* txtAnswer2 = nullptr;
    Object* imgSuccess = nullptr;
    Object* imgError = nullptr;
    Object* popup = nullptr;
    UIFade* clickOutZone = nullptr;
    Object* _closeButton = nullptr;
    Object* _equationBox = nullptr;
    Vector3 _normalCloseButtonPostion;
    Vector3 _normalEquationPostion;

    int number1 = -1;
    int number2 = -1;
    std::string answer;
    int cursor = 0;
    bool isShown = false;
    std::vector<StatusUpdateSuccess> OnSuccess;

    void Show(StatusUpdateSuccess pCallback);
    void Hide();
    void EnterAnswer(int pNumber);
    void Validate();
    bool IsShown() const { return isShown; }
    void SetSuccessObserver(StatusUpdateSuccess methode);
    void AddSuccessObserver(StatusUpdateSuccess methode);
    // Whether the success or the error routine runs (digits are ignored then).
    bool IsAnswering() const { return answering; }

    void Awake() override;
    void Update() override;

private:
    Routine Success();
    Routine Error();
    void DrawQuestion();
    void ComputeLayout();

    bool answering = false;
    bool layoutDone = false;
};
