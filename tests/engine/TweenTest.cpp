/*
 * Checks the timing and end values of the scene's tweens: moves, paths, scales, punches and plain
 * values. The tests start a tween, advance the virtual clock by whole frames and compare the
 * object with values worked out by hand. Unless options say otherwise a tween lasts one second,
 * which is 64 frames of the test clock. Completion records how often and when a tween finished, so
 * a test can tell an exact end from one that is early, late or repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/EngineTestScene.h"

namespace {
struct EaseCase {
    const char* name;
    EaseType easeType;
    // True leaves the options untouched, so that the default is tested; easeType is then just a
    // note of what that default is.
    bool useDefault;
    float expectedAtHalf;  // share of the way after half the time
};

class TweenEase : public ::testing::TestWithParam<EaseCase> {};

// Number of completions, and the frame time of the last one.
struct Completion {
    int count = 0;
    // Stays negative until a tween completes, so it cannot be mistaken for a frame time.
    float at = -1.0f;
    // The callback points back to this object, which must therefore stay in place for as long as
    // the tween may complete.
    std::function<void()> Callback() {
        return [this] {
            ++count;
            at = Time::time;
        };
    }
};
}  // namespace

TEST_P(TweenEase, MoveReachesItsEndExactlyAtTheStatedTime) {
    EngineTestScene test;
    Object& ball = test.scene.CreateObject("ball");
    test.Frame();
    const float start = Time::time;
    Completion done;
    TweenOptions options;
    if (!GetParam().useDefault) options.easeType = GetParam().easeType;
    options.onComplete = done.Callback();
    test.scene.Tweens().MoveTo(ball, {10, 0, 0}, options);

    test.RunFor(0.5);
    EXPECT_NEAR(ball.localPosition.x, 10.0f * GetParam().expectedAtHalf, 1e-4f);
    // Ends one frame before the full second, where the tween must be neither complete nor on its
    // target yet.
    test.RunFor(0.5 - EngineTestScene::kStep);
    EXPECT_EQ(done.count, 0);
    EXPECT_LT(ball.localPosition.x, 10.0f);
    test.Frame();
    // Compared exactly: the last frame has to land on the target itself, without leftover rounding
    // from the easing curve.
    EXPECT_EQ(ball.localPosition, (Vector3{10, 0, 0}));
    EXPECT_EQ(done.count, 1);
    EXPECT_FLOAT_EQ(done.at, start + 1.0f);
    // Runs on past the end to show that completion is reported once and the finished tween is
    // dropped.
    test.RunFor(0.5);
    EXPECT_EQ(done.count, 1);
    EXPECT_FALSE(test.scene.Tweens().HasTweens(ball));
}

// At half time easeOutExpo gives 1 - 2^-5 = 0.96875 and easeOutSine gives sin(pi / 4), about
// 0.707.
INSTANTIATE_TEST_SUITE_P(
    Engine, TweenEase,
    ::testing::Values(EaseCase{"DefaultIsEaseOutExpo", EaseType::easeOutExpo, true, 1.0f - std::pow(2.0f, -5.0f)},
                      EaseCase{"Linear", EaseType::linear, false, 0.5f},
                      EaseCase{"EaseOutSine", EaseType::easeOutSine, false, std::sin(std::numbers::pi_v<float> / 4.0f)}),
    [](const auto& pInfo) { return std::string(pInfo.param.name); });

TEST(Tween, DelayedTweenTakesItsStartWhenTheDelayEnds) {
    EngineTestScene test;
    Object& ball = test.scene.CreateObject("ball");
    test.Frame();
    const float start = Time::time;
    Completion done;
    test.scene.Tweens().MoveTo(ball, {10, 0, 0}, {.delay = 0.5f, .easeType = EaseType::linear, .onComplete = done.Callback()});

    test.RunFor(0.25);
    EXPECT_EQ(ball.localPosition.x, 0.0f);
    // Moved during the delay. A start position taken at the call would still be 0 and give 5 at
    // the halfway check; taken when the delay ends it is 2, and 2 + (10 - 2) / 2 = 6.
    ball.localPosition.x = 2.0f;
    test.RunFor(0.75);
    EXPECT_NEAR(ball.localPosition.x, 6.0f, 1e-4f) << "halfway from where it stood when the delay ended";
    test.RunFor(0.5);
    EXPECT_EQ(ball.localPosition.x, 10.0f);
    // Half a second of delay plus the full default second: the delay does not shorten the move.
    EXPECT_FLOAT_EQ(done.at, start + 1.5f);
}

TEST(Tween, PathVisitsEveryPointInEqualShares) {
    EngineTestScene test;
    Object& ball = test.scene.CreateObject("ball");
    test.Frame();
    test.scene.Tweens().MoveAlongPath(ball, {{4, 0, 0}, {4, 4, 0}}, {.easeType = EaseType::linear});

    // The two legs take half a second each, so samples a quarter second apart fall on the middle
    // and the end of both.
    const std::vector<Vector3> expected{{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0}};
    for (const Vector3& point : expected) {
        test.RunFor(0.25);
        EXPECT_NEAR(ball.localPosition.x, point.x, 1e-4f);
        EXPECT_NEAR(ball.localPosition.y, point.y, 1e-4f);
    }
}

TEST(Tween, PunchScaleSwingsAndComesBackToItsStart) {
    EngineTestScene test;
    Object& pot = test.scene.CreateObject("pot");
    // A start other than 1 shows that the punch is added to the object's own scale and returns to
    // it.
    pot.localScale = {2, 2, 1};
    test.Frame();
    Completion done;
    test.scene.Tweens().PunchScale(pot, {0.5f, 0.5f, 0}, {.onComplete = done.Callback()});

    float widest = 0.0f;
    // One frame less than the full second, so the swing is observed up to just before the end.
    for (int i = 0; i < 63; ++i) {
        test.Frame();
        widest = std::max(widest, std::fabs(pot.localScale.x - 2.0f));
    }
    EXPECT_GT(widest, 0.2f);
    EXPECT_EQ(done.count, 0);
    test.Frame();
    // Exact equality, so repeated punches cannot let the scale drift.
    EXPECT_EQ(pot.localScale, (Vector3{2, 2, 1}));
    EXPECT_EQ(done.count, 1);
}

TEST(Tween, ScaleAndValueEndOnTheirTargets) {
    EngineTestScene test;
    Object& pot = test.scene.CreateObject("pot");
    test.Frame();
    std::vector<float> values;
    test.scene.Tweens().ScaleTo(pot, {3, 3, 1}, {.time = 0.5f});
    test.scene.Tweens().ValueTo(pot, 0.0f, 100.0f, {.time = 0.25f, .easeType = EaseType::linear, .onUpdate = [&](float v) { values.push_back(v); }});

    test.RunFor(0.5);
    EXPECT_EQ(pot.localScale, (Vector3{3, 3, 1}));
    // A quarter second is 16 frames. The value tween had ended long before this check, so the
    // count also shows that no updates follow the end.
    ASSERT_EQ(values.size(), 16u) << "one value a frame, the last on the end";
    // The first update comes a frame after the start, at 100 / 16 = 6.25, and not at 0.
    EXPECT_NEAR(values.front(), 100.0f / 16.0f, 1e-3f);
    EXPECT_EQ(values.back(), 100.0f);
}

TEST(Tween, LocalAndWorldMovesUnderAMovedParent) {
    EngineTestScene test;
    Object& parent = test.scene.CreateObject("parent");
    parent.localPosition = {5, 0, 0};
    Object& local = parent.AddChild("local");
    Object& world = parent.AddChild("world");
    test.Frame();
    test.scene.Tweens().MoveTo(local, {1, 0, 0}, {.isLocal = true});
    test.scene.Tweens().MoveTo(world, {1, 0, 0}, {});
    test.RunFor(1.0);
    EXPECT_EQ(local.localPosition, (Vector3{1, 0, 0}));
    // The world target is x 1 and the parent stands at 5, so the local position has to be 1 - 5 =
    // -4.
    EXPECT_EQ(world.localPosition, (Vector3{-4, 0, 0}));
}

TEST(Tween, StoppingAnObjectsTweensFreezesItWithoutCompletion) {
    EngineTestScene test;
    Object& ball = test.scene.CreateObject("ball");
    Object& other = test.scene.CreateObject("other");
    test.Frame();
    Completion stopped, kept;
    test.scene.Tweens().MoveTo(ball, {10, 0, 0}, {.onComplete = stopped.Callback()});
    // Still in its delay when everything is stopped at 0.5, so the unchanged scale below shows
    // that waiting tweens are cancelled too.
    test.scene.Tweens().ScaleTo(ball, {2, 2, 2}, {.delay = 0.75f});
    test.scene.Tweens().MoveTo(other, {10, 0, 0}, {.onComplete = kept.Callback()});
    test.RunFor(0.5);
    const Vector3 frozen = ball.localPosition;

    test.scene.Tweens().StopAll(ball);
    EXPECT_FALSE(test.scene.Tweens().HasTweens(ball));
    test.RunFor(1.0);
    EXPECT_EQ(ball.localPosition, frozen);
    EXPECT_EQ(ball.localScale, Vector3::One());
    EXPECT_EQ(stopped.count, 0);
    // The other object's tween is not affected and completes as usual.
    EXPECT_EQ(kept.count, 1);
}

TEST(Tween, DestroyedTargetEndsItsTweensSilently) {
    EngineTestScene test;
    Object& ball = test.scene.CreateObject("ball");
    test.Frame();
    Completion done;
    test.scene.Tweens().MoveTo(ball, {10, 0, 0}, {.onComplete = done.Callback()});
    // Destroyed before the tween has had a single frame; the later frames must neither touch the
    // object nor call the completion.
    ball.Destroy();
    test.RunFor(1.5);
    EXPECT_EQ(done.count, 0);
}

TEST(Tween, CompletionMayStartTheNextTween) {
    EngineTestScene test;
    Object& ball = test.scene.CreateObject("ball");
    test.Frame();
    const float start = Time::time;
    Completion second;
    // Starts a tween on the same object from inside the completion, so the tween list changes
    // while it is being updated.
    test.scene.Tweens().MoveTo(ball, {1, 0, 0}, {.time = 0.5f, .onComplete = [&] {
        test.scene.Tweens().MoveTo(ball, {1, 1, 0}, {.time = 0.5f, .onComplete = second.Callback()});
    }});
    test.RunFor(1.0);
    EXPECT_EQ(ball.localPosition, (Vector3{1, 1, 0}));
    // Two halves of a second add up to exactly one, so the handover between the tweens loses no
    // frame.
    EXPECT_FLOAT_EQ(second.at, start + 1.0f);
}

TEST(Tween, StartedBeforeTheFirstFrameRunsOnTheNewScenesClock) {
    Time::time = 500.0f;  // left by an earlier scene on another clock
    EngineTestScene test;
    Object& ball = test.scene.CreateObject("ball");
    // No frame has run yet, so Time::time still shows the stale 500. A start time taken from it
    // would not fit the new clock, and the move would miss its end after one second.
    test.scene.Tweens().MoveTo(ball, {10, 0, 0}, {});
    test.RunFor(1.0);
    EXPECT_EQ(ball.localPosition.x, 10.0f);
}
