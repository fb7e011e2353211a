/*
 * Runs the gate as a small state machine driven by the keypad and by Update. EnterAnswer fills two
 * digits and the second one calls Validate, which starts the Success or the Error routine. Success
 * hides the popup and then runs the observers; Error draws a new question and may start a rest.
 * The answering flag covers the time of either routine, while restEnd, compared with Time::time,
 * decides whether the gate rests.
 */
#include "parents/MenuEquation.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/ui/Label.h"
#include "services/SoundManager.h"
#include "ui/UIFade.h"

namespace {
void SetShown(Object* pObject, bool pShown) {
    if (pObject) pObject->SetActive(pShown);
}

void SetText(Label* pLabel, const std::string& pText) {
    if (pLabel) pLabel->text = pText;
}

std::string TextOf(const Label* pLabel) { return pLabel ? pLabel->text : std::string(); }
}  // namespace

void MenuEquation::Awake() { ComputeLayout(); }

// Runs once, from Awake or from the first Show, whichever comes first. Show puts the box and the
// close button back to these positions at each opening.
void MenuEquation::ComputeLayout() {
    if (layoutDone) return;
    layoutDone = true;
    Vector2 size{0, 0};
    if (_equationBox && _equationBox->rect) size = _equationBox->rect->sizeDelta;
    _normalEquationPostion = {0, 300, 0};
    // For a box of 600 by 400 this gives (-300, 400).
    _normalCloseButtonPostion = {-0.5f * size.x, size.y, 0};
}

void MenuEquation::Show(StatusUpdateSuccess pCallback) {
    ComputeLayout();
    if (_equationBox) {
        _equationBox->localPosition = _normalEquationPostion;
        _equationBox->localScale = {1, 1, 1};
    }
    if (_closeButton) _closeButton->localPosition = _normalCloseButtonPostion;
    SetSuccessObserver(std::move(pCallback));
    GetObject().SetActive(true);
    SetShown(imgSuccess, false);
    SetShown(imgError, false);
    // A routine of an earlier opening must not answer for this one.
    StopRoutine("Success");
    StopRoutine("Error");
    // A stopped routine never reaches its own reset, and the keypad would stay dead without this
    // one.
    answering = false;
    DrawQuestion();
    ShowQuestion();
    ShowRestState();
    isShown = true;
    if (popup) {
        popup->SetActive(true);
        TweenOptions options;
        options.time = popupScaleTime;
        GetScene().Tweens().ScaleTo(*popup, {1, 1, 1}, options);
    }
    if (clickOutZone) clickOutZone->FadeIn();
}

void MenuEquation::DrawQuestion() {
    const int previous1 = number1;
    const int previous2 = number2;
    // With both numbers at -1 the product is 1, below 15, so the loop draws at least once.
    number1 = -1;
    cursor = 0;
    number2 = -1;
    std::uniform_int_distribution<int> digit(1, 9);
    // A new question differs from the last one, so trying the numbers in turn leads nowhere.
    while (number1 + number2 > 12 || number1 * number2 < 15 || (number1 == previous1 && number2 == previous2)) {
        // Accepted pairs have products from 15 (3 x 5) to 36 (6 x 6), so the answer has exactly
        // two digits. Only the same pair in the same order is a repeat: 5 x 3 may follow 3 x 5.
        number1 = digit(Random::Generator());
        number2 = digit(Random::Generator());
    }
    answer = std::to_string(number1 * number2);
}

void MenuEquation::ShowQuestion() {
    SetText(txtNumber1, std::to_string(number1));
    SetText(txtNumber2, std::to_string(number2));
    SetText(txtAnswer1, "");
    SetText(txtAnswer2, "");
}

bool MenuEquation::IsResting() const { return Time::time < restEnd; }

float MenuEquation::RestRemaining() const { return std::max(0.0f, restEnd - Time::time); }

void MenuEquation::StartRest() {
    // Successive rounds last 30, 60, 120 and 240 s, then 300 s, as 480 is cut to the longest rest.
    // The exponent stops at 16 to keep the power small however many rounds follow.
    const float length = std::min(longestRestTime, firstRestTime * std::pow(2.0f, static_cast<float>(std::min(restRounds, 16))));
    ++restRounds;
    // After the rest it takes three more wrong answers to start the next round.
    wrongInARow = 0;
    restEnd = Time::time + length;
}

void MenuEquation::ShowRestState() {
    restShown = IsResting();
    SetShown(panRest, restShown);
    SetShown(panQuestionArea, !restShown);
    if (restShown) AnimateRest();
}

void MenuEquation::AnimateRest() {
    const float remaining = RestRemaining();
    if (lblRestTime) {
        // Rounded up, so the last part of a second still reads 0:01. For 65 s the parts are 1, 0
        // and 5, shown as 1:05.
        const int seconds = static_cast<int>(std::ceil(remaining));
        const std::string tens = std::to_string(seconds % 60 / 10);
        lblRestTime->text = std::to_string(seconds / 60) + ":" + tens + std::to_string(seconds % 10);
    }
    if (imgPadlock) {
        // One full swing takes 4 s: the padlock leans 6 degrees at a quarter of it and is upright
        // again at half.
        const float phase = 2.0f * 3.14159265f * Time::time / padlockSwayPeriod;
        imgPadlock->localRotation = padlockSwayDegrees * std::sin(phase);
    }
}

void MenuEquation::Hide() {
    // Cleared at once, before the popup has shrunk, so digits are refused and a running Success
    // routine ends without its follow-up.
    isShown = false;
    if (popup) {
        TweenOptions options;
        options.time = popupScaleTime;
        // Texts keep their size at scale 0: the popup goes once it is shrunk.
        options.onComplete = [this] {
            // If Show came during the 0.5 s of shrinking, isShown is true again and the popup must
            // stay active.
            if (!isShown && popup) popup->SetActive(false);
        };
        GetScene().Tweens().ScaleTo(*popup, {0, 0, 0}, options);
    }
    if (clickOutZone) clickOutZone->FadeOut();
}

void MenuEquation::EnterAnswer(int pNumber) {
    if (answering || !isShown || IsResting()) return;
    if (cursor == 0) {
        SetText(txtAnswer1, std::to_string(pNumber));
        cursor = 1;
    } else if (cursor == 1) {
        // The cursor stays at 1, because answering blocks further digits until DrawQuestion puts
        // it back to 0.
        SetText(txtAnswer2, std::to_string(pNumber));
        Validate();
    }
}

void MenuEquation::Validate() {
    const std::string typed = TextOf(txtAnswer1) + TextOf(txtAnswer2);
    // Set before the routine starts, since the routine is what clears it.
    answering = true;
    ++answersChecked;
    if (typed == answer) StartRoutine(Success(), "Success");
    else StartRoutine(Error(), "Error");
}

void MenuEquation::SetSuccessObserver(StatusUpdateSuccess methode) {
    OnSuccess.clear();
    AddSuccessObserver(std::move(methode));
}

void MenuEquation::AddSuccessObserver(StatusUpdateSuccess methode) {
    if (methode) OnSuccess.push_back(std::move(methode));
}

Routine MenuEquation::Success() {
    SoundManager::Instance().PlaySoundSuccess(true);
    wrongInARow = 0;
    restRounds = 0;
    for (int counter = 0; counter < blinkCount; ++counter) {
        SetShown(imgSuccess, true);
        co_await WaitForSeconds{blinkTime};
        SetShown(imgSuccess, false);
        co_await WaitForSeconds{blinkTime};
    }
    answering = false;
    // Closed during the blink: the parent went away, the follow-up must not open over what came next.
    if (!isShown) co_return;
    // Hidden before the observers run, so one that calls Show again keeps its new question open.
    Hide();
    // Such a Show also replaces OnSuccess, hence the copy.
    const std::vector<StatusUpdateSuccess> observers = OnSuccess;
    for (const auto& observer : observers) observer();
}

Routine MenuEquation::Error() {
    SoundManager::Instance().PlaySoundSuccess(false);
    cursor = 0;
    SetShown(imgError, true);
    // Counted at once: closing and reopening during the error must not skip the rest.
    if (++wrongInARow >= wrongAnswersBeforeRest) StartRest();
    co_await WaitForSeconds{errorTime};
    SetShown(imgError, false);
    DrawQuestion();
    ShowQuestion();
    // The padlock appears only after the error sign has been seen; by then about 1 s of the rest
    // has passed.
    ShowRestState();
    answering = false;
}

void MenuEquation::Update() {
    if (Input::GetKeyDown(KeyCode::Escape) && GetObject().ActiveInHierarchy()) Hide();
    if (restShown) {
        if (IsResting()) AnimateRest();
        else ShowRestState();
    }
}
