/*
 * Exercises the multiplication gate that stands before the parent area: which questions it draws,
 * what a right or wrong answer does, and how closing it drops the pending follow-up. The tests
 * open the gate with a callback, type digits through taps or direct calls, and advance the
 * fixture's clock to sample what is on screen. Timing matters throughout, because the follow-up
 * runs only after the blink of a right answer, and closing the gate before then must cancel it.
 * The last test sends random taps and compares the number of dashboard openings with the right
 * answers it saw typed.
 */
#include <random>
#include <set>
#include <utility>

#include "ParentAreaFixture.h"
#include "engine/Random.h"

namespace {
// Builds the expected questions independently of the gate. A sum of at most 12 caps the product at
// 6 x 6 = 36 and the lower bound is 15, so two digits always suffice. Order counts: 3 x 5 and 5 x
// 3 are two pairs.
std::set<std::pair<int, int>> AllowedPairs() {
    std::set<std::pair<int, int>> pairs;
    for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= 9; ++b) {
            if (a + b <= 12 && a * b >= 15) pairs.insert({a, b});
        }
    }
    return pairs;
}
}  // namespace

TEST_F(ParentAreaTest, EveryQuestionHasATwoDigitAnswerAndAllTwentyNinePairsComeUp) {
    Start();
    const auto allowed = AllowedPairs();
    ASSERT_EQ(allowed.size(), 29u);
    std::set<std::pair<int, int>> seen;
    // 3000 draws give each of the 29 pairs about 103 turns on average, so a missing pair points to
    // the draw and not to bad luck.
    for (int draw = 0; draw < 3000; ++draw) {
        Gate().Show(nullptr);
        const std::pair<int, int> pair{Gate().number1, Gate().number2};
        ASSERT_TRUE(allowed.count(pair)) << pair.first << " x " << pair.second;
        ASSERT_EQ(Gate().answer, std::to_string(pair.first * pair.second));
        ASSERT_EQ(Gate().answer.size(), 2u);
        ASSERT_EQ(Gate().txtNumber1->text, std::to_string(pair.first));
        ASSERT_EQ(Gate().txtNumber2->text, std::to_string(pair.second));
        seen.insert(pair);
    }
    // The loop already proved that seen holds nothing outside allowed, so a failure here means a
    // pair that never came up.
    EXPECT_EQ(seen, allowed);
}

TEST_F(ParentAreaTest, RightAnswerBlinksThreeTimesThenHidesAndRunsTheFollowUpOnce) {
    Start();
    int followUps = 0;
    Gate().Show([&followUps] { ++followUps; });
    Wait(0.6);
    const std::string answer = Gate().answer;
    Tap(Named(std::string("btnDigit") + answer[0]));
    EXPECT_EQ(Gate().txtAnswer1->text, answer.substr(0, 1));
    // The second digit goes in by hand, so the blink is timed from it.
    Gate().EnterAnswer(answer[1] - '0');
    EXPECT_TRUE(Gate().imgSuccess->ActiveSelf());
    EXPECT_TRUE(Gate().IsAnswering());
    // The samples fall at 0.1, 0.3, 0.5, 0.7, 0.9 and 1.1 seconds. The last wait ends at 1.3, just
    // after the three blinks of 0.4 seconds are over, which is why the follow-up is still 0 inside
    // the loop and 1 after it.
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
    // The extra time would reveal a second run of the follow-up, and it lets the popup object go
    // inactive, which is checked apart from IsShown.
    Wait(2);
    EXPECT_EQ(followUps, 1);
    EXPECT_FALSE(Gate().popup->ActiveSelf());
}

TEST_F(ParentAreaTest, WrongAnswerShowsTheErrorForOneSecondThenClearsTheCells) {
    Start();
    int followUps = 0;
    Gate().Show([&followUps] { ++followUps; });
    Wait(0.6);
    // 15 is itself a possible product (3 x 5), so 16 replaces it then. Both have two digits and
    // therefore fill both cells.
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
    // Read after the cells are cleared, to show that typing a new digit leaves the question as it
    // is.
    const std::string question = Gate().answer;
    Tap(Named("btnDigit4"));
    EXPECT_EQ(Gate().txtAnswer1->text, "4");
    EXPECT_EQ(Gate().answer, question);
    EXPECT_EQ(followUps, 0);
    // Takes the typed 4 back. Text and cursor go together: with the 4 left in place, an answer of
    // 18 would be entered as 4 then 1.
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
        int followUps = 0;
        Gate().Show([&followUps] { ++followUps; });
        Wait(0.6);
        // Leaves a digit in the first cell, so that the next opening has something to clear.
        Tap(Named("btnDigit1"));
        if (c.close == Close::BackKey) {
            // Press and release are fed in separate frames, and the release keeps the key from
            // staying down in the next case.
            Input::FeedKey(KeyCode::Escape, true);
            Frames(1);
            Input::FeedKey(KeyCode::Escape, false);
            Frames(1);
        } else if (c.close == Close::CloseButton) {
            Tap(Named("btnCloseGate"));
        } else {
            Input::FeedFingerDown(0, {5, 5});
            Frames(1);
            Input::FeedFingerUp(0, {5, 5});
            Frames(2);
        }
        EXPECT_FALSE(Gate().IsShown()) << c.name;
        Wait(1);
        EXPECT_FALSE(Gate().popup->ActiveSelf()) << c.name;
        EXPECT_EQ(followUps, 0) << c.name;
        // No time passes between this call and the checks, so the cells and cursor must already be
        // reset when Show returns.
        Gate().Show(nullptr);
        EXPECT_EQ(Gate().txtAnswer1->text, "") << c.name;
        EXPECT_EQ(Gate().cursor, 0) << c.name;
        // Each case has to start from a closed gate.
        Gate().Hide();
        Wait(1);
    }
}

TEST_F(ParentAreaTest, ClosingTheGateWhileTheRightAnswerBlinksRunsNoFollowUp) {
    Start();
    int followUps = 0;
    Gate().Show([&followUps] { ++followUps; });
    Wait(0.6);
    AnswerGate();
    EXPECT_TRUE(Gate().IsAnswering());
    // 0.3 seconds is well inside the 1.2 seconds of blinking, and the 2 seconds waited later go
    // past the point where the follow-up would have run.
    Wait(0.3);
    Tap(Named("btnCloseGate"));
    EXPECT_FALSE(Gate().IsShown());
    Wait(2);
    EXPECT_EQ(followUps, 0);
    EXPECT_FALSE(Gate().IsAnswering());
    EXPECT_FALSE(Gate().popup->ActiveSelf());
}

TEST_F(ParentAreaTest, OnlyTheLastCallerHearsTheRightAnswer) {
    Start();
    int first = 0;
    int second = 0;
    Gate().Show([&first] { ++first; });
    Wait(0.2);
    // Opening the gate again while it is shown replaces the first callback instead of queueing
    // behind it.
    Gate().Show([&second] { ++second; });
    Wait(0.6);
    AnswerGate();
    Wait(1.5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// No lock-out: a random pair is right about once in a hundred tries. What
// must hold is that nothing but the right product typed opens the dashboard:
// not a tap outside, a tap during the blink or during the error.
TEST_F(ParentAreaTest, TwoHundredRandomTapsOnTheGateOpenTheDashboardOnlyWithTheRightProduct) {
    Start();
    Tap(Named("btnParents"));
    Wait(0.6);
    // Anywhere on the popup, where a child's fingers land.
    const Rect popup = RectLayout::ScreenRect(*Gate().popup);
    // The fixed seed makes the same taps come on every run.
    std::mt19937 taps(20261224);
    std::uniform_real_distribution<float> x(popup.x, popup.x + popup.width);
    std::uniform_real_distribution<float> y(popup.y, popup.y + popup.height);
    int rightTyped = 0;
    bool counted = false;
    for (int tap = 0; tap < 200; ++tap) {
        const Vector2 at{x(taps), y(taps)};
        Input::FeedFingerDown(0, at);
        Frames(1);
        Input::FeedFingerUp(0, at);
        Frames(6);
        // IsAnswering alone is not enough, so the typed cells are compared with the product as
        // well.
        const bool right = Gate().IsAnswering() && Gate().txtAnswer1->text + Gate().txtAnswer2->text == Gate().answer;
        // A blink outlasts several taps. counted remembers that this answer was already added, so
        // it adds one and not one per tap.
        if (right && !counted) ++rightTyped;
        counted = right;
        // When the blink ran to its end, IsAnswering is false again, right is false and the count
        // stands.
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
    // An answer completed by the last taps may still be blinking; its opening must be logged
    // before the totals are compared.
    Wait(1.5);
    int wrongAnswers = 0;
    for (const auto& play : platform.Audio().lstPlays) wrongAnswers += play.clip.find("Error") != std::string::npos ? 1 : 0;
    // The taps really typed answers.
    EXPECT_GE(wrongAnswers, 5);
    EXPECT_EQ(CountEvent("Dashboard_Open"), rightTyped);
}
