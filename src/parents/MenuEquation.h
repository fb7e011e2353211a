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
//
// A child must not get in by trying: every wrong answer brings a new
// question, and three wrong answers in a row put the gate to rest (a padlock
// rocking slowly instead of the keypad) for 30 s, doubling at each further
// round up to 5 minutes, until a right answer. The rest outlives closing and
// reopening the gate.
class MenuEquation : public Component {
public:
    using StatusUpdateSuccess = std::function<void()>;

    static constexpr float blinkTime = 0.2f;
    static constexpr int blinkCount = 3;
    static constexpr float errorTime = 1.0f;
    static constexpr float popupScaleTime = 0.5f;
    static constexpr int wrongAnswersBeforeRest = 3;
    static constexpr float firstRestTime = 30.0f;
    static constexpr float longestRestTime = 300.0f;
    static constexpr float padlockSwayPeriod = 4.0f;
    static constexpr float padlockSwayDegrees = 6.0f;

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
    // Shown instead of the question and the keypad while the gate rests.
    Object* panQuestionArea = nullptr;
    Object* panRest = nullptr;
    Object* imgPadlock = nullptr;
    Label* lblRestTime = nullptr;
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
    bool IsResting() const;
    float RestRemaining() const;
    // Answers compared with the product since the gate was built.
    int AnswersChecked() const { return answersChecked; }

    void Awake() override;
    void Update() override;

private:
    Routine Success();
    Routine Error();
    void DrawQuestion();
    void ShowQuestion();
    void ComputeLayout();
    void StartRest();
    void ShowRestState();
    void AnimateRest();

    bool answering = false;
    bool layoutDone = false;
    int wrongInARow = 0;
    int restRounds = 0;
    float restEnd = 0.0f;
    bool restShown = false;
    int answersChecked = 0;
};
