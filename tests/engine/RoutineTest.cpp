/*
 * Checks when coroutine routines resume and when their frames are destroyed. Sequencer offers
 * small routines that write what happened and at which time into a journal, and the tests start
 * them, step the virtual clock and compare the lines. Alive guards inside two of the routines
 * count coroutine frames, so a test can tell a routine that is merely suspended from one that is
 * gone. Most tests run one frame before starting a routine, which gives the component a first
 * frame and a known start time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestScene.h"

namespace {
// Counts the routine frames still alive, so that a test sees them destroyed.
struct Alive {
    // Refers to a counter owned elsewhere, which must outlive the coroutine frame that holds this
    // guard.
    int& count;
    explicit Alive(int& pCount) : count(pCount) { ++count; }
    // Runs when the routine's body ends, and also when a suspended coroutine frame is destroyed,
    // since that destroys its locals.
    ~Alive() { --count; }
};

class Sequencer : public Component {
public:
    std::vector<std::string> journal;
    int ownFrames = 0;
    // Where the live routine frames are counted; a test may count outside the component.
    int* frames = &ownFrames;

    Routine WaitSeconds(float pSeconds) {
        // Lives across the wait below, so the count stays raised for as long as the routine is
        // suspended.
        Alive guard(*frames);
        Note("waiting");
        co_await WaitForSeconds{pSeconds};
        Note("waited");
    }

    // Notes nothing before the first wait, so the journal stays empty until a frame has passed.
    Routine WaitFrames(int pFrames) {
        for (int i = 0; i < pFrames; ++i) {
            co_await NextFrame{};
            Note("frame");
        }
    }

    Routine Parent() {
        Note("parent begins");
        // Awaits the child directly, without StartRoutine, so the child's end is what resumes this
        // routine.
        co_await Child();
        Note("parent ends");
    }

    Routine Child() {
        Note("child begins");
        co_await WaitForSeconds{0.25f};
        Note("child ends");
    }

    // Takes a pointer because the flag is read again at each check; the pointed-to bool must
    // outlive the routine.
    Routine Until(const bool* pFlag) {
        co_await WaitUntil{[pFlag] { return *pFlag; }};
        Note("until");
    }

    // Has no way to finish by itself, so its guard is released only when something destroys the
    // coroutine frame.
    Routine Forever() {
        Alive guard(*frames);
        while (true) {
            co_await NextFrame{};
            Note("tick");
        }
    }

private:
    void Note(const std::string& pWhat) { journal.push_back(pWhat + "@" + std::to_string(Time::time)); }
};

using Lines = std::vector<std::string>;

// Builds the text that Note would write at pTime. The cast to float matters: Time::time holds a
// float, and rounding the double differently could change the printed digits.
std::string At(const std::string& pWhat, double pTime) { return pWhat + "@" + std::to_string(static_cast<float>(pTime)); }
}  // namespace

TEST(Routine, WaitsSecondsOnTheVirtualClock) {
    EngineTestScene test;
    auto& sequencer = test.scene.CreateObject("s").AddComponent<Sequencer>();
    test.Frame();
    const double start = test.Now();
    sequencer.StartRoutine(sequencer.WaitSeconds(0.5f));

    // Stops one step short of the due time. At 64 frames a second that is 31 of the 32 frames, and
    // the routine must still be waiting.
    test.RunFor(0.5 - EngineTestScene::kStep);
    EXPECT_EQ(sequencer.journal, Lines{At("waiting", start)});
    test.Frame();
    EXPECT_EQ(sequencer.journal, (Lines{At("waiting", start), At("waited", start + 0.5)}));
    // The body has ended, so its guard and coroutine frame are gone without any stop call.
    EXPECT_EQ(sequencer.ownFrames, 0);
}

TEST(Routine, NextFrameResumesOncePerFrame) {
    EngineTestScene test;
    auto& sequencer = test.scene.CreateObject("s").AddComponent<Sequencer>();
    test.Frame();
    sequencer.StartRoutine(sequencer.WaitFrames(3));
    EXPECT_TRUE(sequencer.journal.empty()) << "a started routine runs to its first wait only";
    test.Frame();
    test.Frame();
    EXPECT_EQ(sequencer.journal.size(), 2u);
    test.Frame();
    // The fourth frame finds the routine finished, so the count stays at three.
    test.Frame();
    EXPECT_EQ(sequencer.journal.size(), 3u);
}

TEST(Routine, AwaitedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    EngineTestScene test;
    auto& sequencer = test.scene.CreateObject("s").AddComponent<Sequencer>();
    test.Frame();
    const double start = test.Now();
    sequencer.StartRoutine(sequencer.Parent());
    // Both lines are there before any frame has run: starting the parent runs it into the child
    // and up to the child's wait.
    EXPECT_EQ(sequencer.journal, (Lines{At("parent begins", start), At("child begins", start)}));

    // Child and parent end with the same time stamp, so returning to the parent costs no extra
    // frame.
    test.RunFor(0.25);
    EXPECT_EQ(sequencer.journal, (Lines{At("parent begins", start), At("child begins", start), At("child ends", start + 0.25),
                                        At("parent ends", start + 0.25)}));
}

TEST(Routine, WaitUntilChecksEveryFrame) {
    EngineTestScene test;
    auto& sequencer = test.scene.CreateObject("s").AddComponent<Sequencer>();
    test.Frame();
    bool ready = false;
    sequencer.StartRoutine(sequencer.Until(&ready));
    // The condition is false for a whole second of frames; the routine must neither give up nor
    // run on.
    test.RunFor(1.0);
    EXPECT_TRUE(sequencer.journal.empty());
    ready = true;
    test.Frame();
    EXPECT_EQ(sequencer.journal, Lines{At("until", test.Now())});
}

TEST(Routine, StoppedByNameLeavesTheOthersRunning) {
    EngineTestScene test;
    auto& sequencer = test.scene.CreateObject("s").AddComponent<Sequencer>();
    test.Frame();
    sequencer.StartRoutine(sequencer.Forever(), "blink");
    sequencer.StartRoutine(sequencer.WaitSeconds(0.25f), "reminder");
    EXPECT_TRUE(sequencer.IsRoutineRunning("blink"));

    sequencer.StopRoutine("blink");
    EXPECT_FALSE(sequencer.IsRoutineRunning("blink"));
    EXPECT_TRUE(sequencer.IsRoutineRunning("reminder"));
    // Two guards were counted, one per routine. No frame runs between the stop and this check, so
    // destruction cannot be left to the next update.
    EXPECT_EQ(sequencer.ownFrames, 1) << "the stopped routine's frame is gone at once";
    test.RunFor(0.25);
    ASSERT_FALSE(sequencer.journal.empty());
    // Searching backwards from position 0 matches at the start only, so this tests for a prefix
    // and ignores the time stamp.
    EXPECT_EQ(sequencer.journal.back().rfind("waited", 0), 0u);
    EXPECT_EQ(std::count_if(sequencer.journal.begin(), sequencer.journal.end(),
                            [](const std::string& line) { return line.rfind("tick", 0) == 0; }),
              0);
}

// How a running routine ends without being stopped by name.
struct EndCase {
    const char* name;
    // A plain function pointer, so the lambdas given for it must not capture anything.
    void (*end)(Object&, Sequencer&);
};

class RoutineEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(RoutineEnds, TheRoutineIsNeverResumedAgain) {
    EngineTestScene test;
    Object& holder = test.scene.CreateObject("holder");
    // The component sits on a child so that one case can deactivate the parent and leave the
    // object itself alone.
    auto& sequencer = holder.AddChild("s").AddComponent<Sequencer>();
    test.Frame();
    sequencer.StartRoutine(sequencer.Forever());
    test.Frame();
    ASSERT_EQ(sequencer.journal.size(), 1u);

    GetParam().end(holder, sequencer);
    test.RunFor(0.25);
    EXPECT_EQ(sequencer.journal.size(), 1u);
    // Zero guards means the routine was destroyed, not just paused.
    EXPECT_EQ(sequencer.ownFrames, 0);

    // Both objects are switched on again, whichever of them the case had switched off.
    holder.SetActive(true);
    sequencer.GetObject().SetActive(true);
    test.RunFor(0.25);
    EXPECT_EQ(sequencer.journal.size(), 1u) << "reactivation does not bring it back";
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineEnds,
    ::testing::Values(EndCase{"ObjectDeactivated", [](Object&, Sequencer& s) { s.GetObject().SetActive(false); }},
                      EndCase{"ParentDeactivated", [](Object& holder, Sequencer&) { holder.SetActive(false); }},
                      EndCase{"AllStopped", [](Object&, Sequencer& s) { s.StopAllRoutines(); }}),
    [](const auto& pInfo) { return std::string(pInfo.param.name); });

TEST(Routine, DiesWithItsObject) {
    EngineTestScene test;
    // Counted outside the component, because ownFrames would vanish together with the Sequencer.
    int frames = 0;
    Object& object = test.scene.CreateObject("s");
    auto& sequencer = object.AddComponent<Sequencer>();
    // Has to be set before the routines start, since the guard binds to this counter when the body
    // begins.
    sequencer.frames = &frames;
    test.Frame();
    sequencer.StartRoutine(sequencer.Forever());
    sequencer.StartRoutine(sequencer.WaitSeconds(10.0f));
    EXPECT_EQ(frames, 2);

    object.Destroy();
    test.Frame();
    EXPECT_EQ(frames, 0);
}

TEST(Routine, DisabledComponentKeepsItsRoutines) {
    EngineTestScene test;
    auto& sequencer = test.scene.CreateObject("s").AddComponent<Sequencer>();
    test.Frame();
    sequencer.StartRoutine(sequencer.Forever());
    // Unlike deactivating the object, disabling the component neither ends nor pauses the routine:
    // it still ticks in the next frame.
    sequencer.SetEnabled(false);
    test.Frame();
    EXPECT_EQ(sequencer.journal.size(), 1u);
}
