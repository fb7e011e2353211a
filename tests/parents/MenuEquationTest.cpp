/*
 * Drives the multiplication gate in front of the parent area, both by calling its methods and by
 * feeding taps and keys. Show draws a question and takes a follow-up; two digits fill the cells
 * and are then compared with the product. A right answer blinks, closes the gate and runs the
 * follow-up, while a wrong one shows an error and brings another question. The tests read the
 * gate's own fields to know the product, and their waits are tied to the lengths of the blink, the
 * error and the rest.
 */
#include <iostream>
#include <random>
#include <set>
#include <utility>

#include "ParentAreaFixture.h"
#include "engine/Random.h"

namespace {
// Rebuilds the permitted questions independently of the gate, as ordered pairs: 3 x 5 and 5 x 3
// count as two.
std::set<std::pair<int, int>> AllowedPairs() {
    std::set<std::pair<int, int>> pairs;
    for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= 9; ++b) {
            // 2 x 8 = 16 is in, 2 x 7 = 14 is too small, and 6 x 7 is out because its sum is 13.
            // The largest product left is 6 x 6 = 36, so each has two digits.
            if (a + b <= 12 && a * b >= 15) pairs.insert({a, b});
        }
    }
    return pairs;
}
}  // namespace

// With a roughly even draw each pair comes up about a hundred times in 3000, so a pair missing
// from the seen set points to the draw, not to bad luck.
TEST_F(ParentAreaTest, EveryQuestionHasATwoDigitAnswerAndAllTwentyNinePairsComeUp) {
    Start();
    const auto allowed = AllowedPairs();
    ASSERT_EQ(allowed.size(), 29u);
    std::set<std::pair<int, int>> seen;
    for (int draw = 0; draw < 3000; ++draw) {
        // Showing the gate again without hiding it is enough to draw a fresh question.
        Gate().Show(nullptr);
        const std::pair<int, int> pair{Gate().number1, Gate().number2};
        ASSERT_TRUE(allowed.count(pair)) << pair.first << " x " << pair.second;
        ASSERT_EQ(Gate().answer, std::to_string(pair.first * pair.second));
        ASSERT_EQ(Gate().answer.size(), 2u);
        ASSERT_EQ(Gate().txtNumber1->text, std::to_string(pair.first));
        ASSERT_EQ(Gate().txtNumber2->text, std::to_string(pair.second));
        seen.insert(pair);
    }
    EXPECT_EQ(seen, allowed);
}

TEST_F(ParentAreaTest, RightAnswerBlinksThreeTimesThenHidesAndRunsTheFollowUpOnce) {
    Start();
    int followUps = 0;
    Gate().Show([&followUps] { ++followUps; });
    Wait(0.6);
    const std::string answer = Gate().answer;
    Tap(Named(std::string("btnDigit") + answer[0]));
    // One digit only fills the first cell; the comparison waits for the second.
    EXPECT_EQ(Gate().txtAnswer1->text, answer.substr(0, 1));
    // The second digit goes in by hand, so the blink is timed from it.
    Gate().EnterAnswer(answer[1] - '0');
    EXPECT_TRUE(Gate().imgSuccess->ActiveSelf());
    EXPECT_TRUE(Gate().IsAnswering());
    // Three blinks of 0.4 seconds last 1.2 in all. The samples fall at 0.1, 0.3 and so on to 1.1
    // seconds, and the loop leaves at 1.3, just after the follow-up is due.
    const std::vector<bool> expected{true, false, true, false, true, false};
    // Sampled in the middle of each 0.2-second half of a blink.
    Wait(0.1);
    for (std::size_t step = 0; step < expected.size(); ++step) {
        EXPECT_EQ(Gate().imgSuccess->ActiveSelf(), expected[step]) << "step " << step;
        // Digits typed during the blink change nothing.
        Gate().EnterAnswer(answer[0] - '0');
        Gate().EnterAnswer(answer[1] - '0');
        EXPECT_EQ(followUps, 0);
        Wait(0.2);
    }
    EXPECT_EQ(followUps, 1);
    EXPECT_FALSE(Gate().IsShown());
    // The extra wait would expose a second run of the follow-up, and gives the popup time to close
    // before it is checked.
    Wait(2);
    EXPECT_EQ(followUps, 1);
    EXPECT_FALSE(Gate().popup->ActiveSelf());
}

TEST_F(ParentAreaTest, WrongAnswerShowsTheErrorForOneSecondThenClearsTheCells) {
    Start();
    int followUps = 0;
    Gate().Show([&followUps] { ++followUps; });
    Wait(0.6);
    // 15 and 16 are both products the gate can ask for, so the wrong answer is a plausible one,
    // and the switch keeps it wrong when the product is 15 itself.
    const std::string wrong = Gate().answer == "15" ? "16" : "15";
    const std::size_t errorsBefore = platform.Audio().lstPlays.size();
    AnswerGate(wrong);
    EXPECT_TRUE(Gate().imgError->ActiveSelf());
    EXPECT_GT(platform.Audio().lstPlays.size(), errorsBefore);
    // Ignored while the error shows.
    Tap(Named("btnDigit7"));
    EXPECT_EQ(Gate().txtAnswer1->text, wrong.substr(0, 1));
    Wait(1.0);
    EXPECT_FALSE(Gate().imgError->ActiveSelf());
    EXPECT_EQ(Gate().txtAnswer1->text, "");
    EXPECT_EQ(Gate().txtAnswer2->text, "");
    // Read only now, because the wrong answer has replaced the question. A single digit afterwards
    // must leave it as it is.
    const std::string question = Gate().answer;
    Tap(Named("btnDigit4"));
    EXPECT_EQ(Gate().txtAnswer1->text, "4");
    EXPECT_EQ(Gate().answer, question);
    EXPECT_EQ(followUps, 0);
    // Takes back the 4 typed above. With the cursor left at the second cell, the next digit would
    // complete an answer starting with 4.
    Gate().txtAnswer1->text.clear();
    Gate().cursor = 0;
    AnswerGate();
    Wait(1.5);
    EXPECT_EQ(followUps, 1);
}

TEST_F(ParentAreaTest, ClosingTheGateRunsNoFollowUpAndTheNextOpeningAsksAgain) {
    enum class Close { BackKey, CloseButton, TapOutside };
    struct Case {
        const char* name;
        Close close;
    };
    const std::vector<Case> cases{{"back key", Close::BackKey}, {"close button", Close::CloseButton}, {"tap outside", Close::TapOutside}};
    Start();
    for (const Case& c : cases) {
        // Declared inside the loop, so each way of closing starts from zero; the gate is hidden at
        // the end of the round, before the counter captured by reference goes away.
        int followUps = 0;
        Gate().Show([&followUps] { ++followUps; });
        Wait(0.6);
        // Leaves a half-typed answer behind, which the next opening has to clear.
        Tap(Named("btnDigit1"));
        if (c.close == Close::BackKey) {
            // Press and release go in separate frames so that the key is seen going down and then
            // up.
            Input::FeedKey(KeyCode::Escape, true);
            Frames(1);
            Input::FeedKey(KeyCode::Escape, false);
            Frames(1);
        } else if (c.close == Close::CloseButton) {
            Tap(Named("btnCloseGate"));
        } else {
            // A point near the corner of the screen, away from the popup.
            Input::FeedFingerDown(0, {5, 5});
            Frames(1);
            Input::FeedFingerUp(0, {5, 5});
            Frames(2);
        }
        EXPECT_FALSE(Gate().IsShown()) << c.name;
        Wait(1);
        EXPECT_FALSE(Gate().popup->ActiveSelf()) << c.name;
        EXPECT_EQ(followUps, 0) << c.name;
        Gate().Show(nullptr);
        EXPECT_EQ(Gate().txtAnswer1->text, "") << c.name;
        EXPECT_EQ(Gate().cursor, 0) << c.name;
        Gate().Hide();
        Wait(1);
    }
}

// The close lands about 0.3 seconds into the 1.2-second blink, when the answer is already accepted
// but the follow-up has not run. The wait of two seconds then goes well past the moment it would
// have.
TEST_F(ParentAreaTest, ClosingTheGateWhileTheRightAnswerBlinksRunsNoFollowUp) {
    Start();
    int followUps = 0;
    Gate().Show([&followUps] { ++followUps; });
    Wait(0.6);
    AnswerGate();
    EXPECT_TRUE(Gate().IsAnswering());
    Wait(0.3);
    Tap(Named("btnCloseGate"));
    EXPECT_FALSE(Gate().IsShown());
    Wait(2);
    EXPECT_EQ(followUps, 0);
    EXPECT_FALSE(Gate().IsAnswering());
    EXPECT_FALSE(Gate().popup->ActiveSelf());
}

// The second Show comes while the gate is still open, so its follow-up has to replace the first
// one rather than join it.
TEST_F(ParentAreaTest, OnlyTheLastCallerHearsTheRightAnswer) {
    Start();
    int first = 0;
    int second = 0;
    Gate().Show([&first] { ++first; });
    Wait(0.2);
    Gate().Show([&second] { ++second; });
    Wait(0.6);
    AnswerGate();
    Wait(1.5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Random guessing: a random pair is right about once in a hundred tries. What
// must hold is that nothing but the right product typed opens the dashboard:
// not a tap outside, a tap during the blink or during the error.
TEST_F(ParentAreaTest, TwoHundredRandomTapsOnTheGateOpenTheDashboardOnlyWithTheRightProduct) {
    Start();
    Tap(Named("btnParents"));
    Wait(0.6);
    // Anywhere on the popup, where a child's fingers land.
    const Rect popup = RectLayout::ScreenRect(*Gate().popup);
    // The fixed seed gives the same number sequence on each run, so a failure can be repeated.
    std::mt19937 taps(20261224);
    std::uniform_real_distribution<float> x(popup.x, popup.x + popup.width);
    std::uniform_real_distribution<float> y(popup.y, popup.y + popup.height);
    int rightTyped = 0;
    bool counted = false;
    for (int tap = 0; tap < 200; ++tap) {
        // Three wrong answers rest the gate; a parent would come back later.
        if (Gate().IsResting()) Wait(Gate().RestRemaining() + 0.1);
        const Vector2 at{x(taps), y(taps)};
        Input::FeedFingerDown(0, at);
        Frames(1);
        Input::FeedFingerUp(0, at);
        Frames(6);
        // True only during the blink of a correct answer, when the cells still hold the product.
        const bool right = Gate().IsAnswering() && Gate().txtAnswer1->text + Gate().txtAnswer2->text == Gate().answer;
        // A blink spans several taps, so counted remembers the previous tap's state and each right
        // answer adds one, not one per tap.
        if (right && !counted) ++rightTyped;
        counted = right;
        if (!Gate().IsShown()) {
            // The close button was hit while the right answer blinked: that one opens nothing.
            if (right) --rightTyped;
            counted = false;
            // Past the end of any blink or error, so that no routine of this opening is left.
            Wait(1.5);
            if (Dashboard().IsOpen()) Dashboard().SetCurrentMenu(nullptr);
            Tap(Named("btnParents"));
            Wait(0.6);
        }
    }
    // Lets a blink started by the last taps finish, so that its dashboard opening is in the events
    // before they are compared with rightTyped.
    Wait(1.5);
    int wrongAnswers = 0;
    for (const auto& play : platform.Audio().lstPlays) wrongAnswers += play.clip.find("Error") != std::string::npos ? 1 : 0;
    // The taps really typed answers.
    EXPECT_GE(wrongAnswers, 5);
    EXPECT_EQ(CountEvent("Dashboard_Open"), rightTyped);
}

namespace {
// Wrong answers a careless gate could let through, built from the question's own answer.
std::string WrongAnswer(const std::string& pRight, const std::string& pCase) {
    // For 24 the cases give 25, 34, 42, 25, 23, 22 and 00. None can hit the right answer: no
    // permitted product has two equal digits, which would defeat the swap and the doubled digit,
    // and one more or less than 15 to 36 still has two digits.
    const char first = pRight[0];
    const char second = pRight[1];
    // Steps to the next digit, with 9 wrapping to 0 so that the result stays a single digit.
    const auto other = [](char pDigit) { return static_cast<char>(pDigit == '9' ? '0' : pDigit + 1); };
    if (pCase == "right first digit") return std::string{first, other(second)};
    if (pCase == "right second digit") return std::string{other(first), second};
    if (pCase == "digits swapped") return std::string{second, first};
    if (pCase == "one more") return std::to_string(std::stoi(pRight) + 1);
    if (pCase == "one less") return std::to_string(std::stoi(pRight) - 1);
    if (pCase == "both digits the first") return std::string{first, first};
    // Reached by the zeros case, and by any name not listed above, so a misspelt case would
    // silently test 00.
    return "00";
}
}  // namespace

TEST_F(ParentAreaTest, NoWrongAnswerOpensTheGateAndEachBringsANewQuestion) {
    const std::vector<std::string> cases{"right first digit", "right second digit", "digits swapped", "one more", "one less",
                                         "both digits the first", "zeros"};
    Start();
    int followUps = 0;
    for (const std::string& wrongCase : cases) {
        // A right answer first, so that no rest starts between the cases.
        Gate().Show([&followUps] { ++followUps; });
        Wait(0.6);
        AnswerGate();
        Wait(1.5);
        ASSERT_EQ(followUps, 1) << wrongCase;
        followUps = 0;
        Gate().Show([&followUps] { ++followUps; });
        Wait(0.6);
        // Noted before the wrong answer, since the gate's fields hold the next question once the
        // error is over.
        const std::pair<int, int> question{Gate().number1, Gate().number2};
        const std::string wrong = WrongAnswer(Gate().answer, wrongCase);
        ASSERT_NE(wrong, Gate().answer) << wrongCase;
        AnswerGate(wrong);
        EXPECT_TRUE(Gate().imgError->ActiveSelf()) << wrongCase;
        Wait(1.5);
        EXPECT_EQ(followUps, 0) << wrongCase << " " << wrong;
        EXPECT_TRUE(Gate().IsShown()) << wrongCase;
        const std::pair<int, int> next{Gate().number1, Gate().number2};
        EXPECT_NE(next, question) << wrongCase;
        EXPECT_EQ(Gate().txtNumber1->text, std::to_string(next.first)) << wrongCase;
        EXPECT_EQ(Gate().answer, std::to_string(next.first * next.second)) << wrongCase;
        Gate().Hide();
        Wait(1);
    }
    // The last digit typed alone opens nothing either.
    Gate().Show([&followUps] { ++followUps; });
    Wait(0.6);
    // The digit lands in the first cell, so no answer is complete and nothing is compared.
    Tap(Named(std::string("btnDigit") + Gate().answer[1]));
    Wait(3);
    EXPECT_EQ(followUps, 0);
}

TEST_F(ParentAreaTest, ThreeWrongAnswersRestTheGateLongerEachRoundUntilARightAnswer) {
    Start();
    int followUps = 0;
    // The wrong answer is chosen anew each time because the question changes in between. Waiting
    // 1.2 seconds outlasts the one-second error, during which digits are ignored.
    const auto threeWrong = [this] {
        for (int wrong = 0; wrong < 3; ++wrong) {
            AnswerGate(Gate().answer == "15" ? "16" : "15");
            Wait(1.2);
        }
    };
    Gate().Show([&followUps] { ++followUps; });
    Wait(0.6);
    // The rest doubles from 30 seconds until it meets a ceiling: the fifth is 300 rather than 480,
    // and the sixth stays there.
    const std::vector<float> rests{30, 60, 120, 240, 300, 300};
    for (std::size_t round = 0; round < rests.size(); ++round) {
        threeWrong();
        ASSERT_TRUE(Gate().IsResting()) << "round " << round;
        // The rest runs from the third wrong answer, so the 1.2 seconds waited after it are
        // already gone.
        EXPECT_NEAR(Gate().RestRemaining(), rests[round] - 1.2f, 0.1f) << "round " << round;
        EXPECT_TRUE(Gate().panRest->ActiveInHierarchy());
        EXPECT_FALSE(Gate().panQuestionArea->ActiveSelf());
        EXPECT_FALSE(Gate().lblRestTime->text.empty());
        // Nothing typed counts while the padlock rests, not even the right answer.
        const int checked = Gate().AnswersChecked();
        // Ten digits would fill the two cells five times over, so even one accepted pair would
        // raise the count.
        for (int digit = 0; digit <= 9; ++digit) Gate().EnterAnswer(digit);
        Gate().EnterAnswer(Gate().answer[0] - '0');
        Gate().EnterAnswer(Gate().answer[1] - '0');
        EXPECT_EQ(Gate().AnswersChecked(), checked);
        // Closing and reopening does not end the rest.
        Gate().Hide();
        Wait(1);
        Gate().Show([&followUps] { ++followUps; });
        EXPECT_TRUE(Gate().panRest->ActiveSelf());
        const float swayBefore = Gate().imgPadlock->localRotation;
        // In the first round 1.2 + 1 + 26.5 = 28.7 seconds have passed here, so the rest of 30
        // still holds; the 1.5 seconds below bring it to 30.2, just past its end. A change to the
        // earlier waits has to be balanced here.
        Wait(rests[round] - 3.5f);
        EXPECT_TRUE(Gate().IsResting()) << "round " << round;
        EXPECT_NE(Gate().imgPadlock->localRotation, swayBefore);
        Wait(1.5);
        EXPECT_FALSE(Gate().IsResting()) << "round " << round;
        EXPECT_FALSE(Gate().panRest->ActiveSelf());
        EXPECT_TRUE(Gate().panQuestionArea->ActiveSelf());
    }
    // The right answer opens at once after a rest and brings the rests back to none.
    AnswerGate();
    Wait(1.5);
    EXPECT_EQ(followUps, 1);
    Gate().Show(nullptr);
    Wait(0.6);
    // Two wrong answers must not start a rest, which shows the count was cleared. The third one
    // below brings 30 seconds again, not 300, which shows the length was reset too.
    for (int wrong = 0; wrong < 2; ++wrong) {
        AnswerGate(Gate().answer == "15" ? "16" : "15");
        Wait(1.2);
    }
    EXPECT_FALSE(Gate().IsResting());
    AnswerGate(Gate().answer == "15" ? "16" : "15");
    Wait(1.2);
    EXPECT_NEAR(Gate().RestRemaining(), 30.0f - 1.2f, 0.1f);
}

// A child tapping the keypad at random for ten minutes, closing and reopening
// the gate now and then: the gate compares few answers, changes its question
// after each wrong one, and only the right product opens it.
TEST_F(ParentAreaTest, TenMinutesOfRandomKeypadTapsCheckAtMostFifteenAnswers) {
    Start();
    for (unsigned seed : {11u, 2027u, 90210u, 424242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 taps(seed);
        std::uniform_int_distribution<int> key(0, 9);
        std::uniform_int_distribution<int> pause(5, 40);
        // One turn in 61 on average closes and reopens the gate.
        std::uniform_int_distribution<int> reopen(0, 60);
        int followUps = 0;
        Gate().Show([&followUps] { ++followUps; });
        Wait(0.6);
        const int checkedBefore = Gate().AnswersChecked();
        const double start = Time::time;
        int lastChecked = checkedBefore;
        std::pair<int, int> question{Gate().number1, Gate().number2};
        // The ten minutes are counted on the app's clock, and a right answer ends the run early.
        while (Time::time - start < 600.0 && followUps == 0) {
            if (reopen(taps) == 0) {
                Tap(Named("btnCloseGate"));
                Wait(1.0);
                Gate().Show([&followUps] { ++followUps; });
                Wait(0.6);
                // Reopening draws another question, so the remembered one is refreshed or the
                // later comparison would use a stale pair.
                question = {Gate().number1, Gate().number2};
                lastChecked = Gate().AnswersChecked();
            }
            // Taken before the tap, because a wrong answer makes the gate change its product.
            const std::string right = Gate().answer;
            // The lookup may find no digit button, and then this turn only lets time pass.
            if (Object* digit = scene->Find("btnDigit" + std::to_string(key(taps)))) Tap(*digit);
            const bool checked = Gate().AnswersChecked() > lastChecked;
            lastChecked = Gate().AnswersChecked();
            const std::string typed = Gate().txtAnswer1->text + Gate().txtAnswer2->text;
            Frames(pause(taps));
            if (checked && typed != right) {
                Wait(1.1);
                const std::pair<int, int> next{Gate().number1, Gate().number2};
                EXPECT_NE(next, question);
                question = next;
            }
        }
        const int checked = Gate().AnswersChecked() - checkedBefore;
        std::cout << "seed " << seed << ": " << checked << " answers checked, opened " << followUps << "\n";
        // Four rests take 30 + 60 + 120 + 240 = 450 seconds, and the fifth, of 300, would end
        // after 750, beyond the ten minutes. That leaves five rounds of three answers. A right
        // answer resets the rests, so the bound is checked only when none was given.
        if (followUps == 0) EXPECT_LE(checked, 15);
        // The right answer still opens it at once, rest or not, once the rest is over.
        Wait(Gate().RestRemaining() + 1.5);
        Gate().Show([&followUps] { ++followUps; });
        Wait(0.6);
        // Read after the waits, so a follow-up from the random taps is not credited to the answer
        // typed next.
        const int before = followUps;
        AnswerGate();
        Wait(1.5);
        EXPECT_EQ(followUps, before + 1);
        if (Dashboard().IsOpen()) Dashboard().SetCurrentMenu(nullptr);
        Gate().Hide();
        Wait(1);
    }
}
