/*
 * Checks easing functions, authored curves and the tweens that use them to move objects or feed
 * values to callbacks. The fixture advances the tweener by fixed frames of 1/60 s, so an expected
 * value follows from the frame count, the delay, the duration and the ease. Tweens are configured
 * by chained calls after creation and take effect from the next Update. Other tests cover early
 * completion, killing, time scales, loops, errors in callbacks and a scheduler task that waits for
 * a tween.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Tween.h"
#include "tests/support/LogCapture.h"

namespace solitaire {

namespace {

using rt::Ease;
using rt::Vec3;

constexpr double kFrame = 1.0 / 60.0;

struct TweenTest : ::testing::Test {
    rt::Scene scene;
    rt::Tweener tweens;
    std::vector<std::string> steps;
    // Update takes engine time first and real time second, and engineScale affects only the first.
    // Real-time tweens can thus be told apart from ordinary ones.
    void Frames(int n, double engineScale = 1.0) {
        for (int i = 0; i < n; ++i) tweens.Update(kFrame * engineScale, kFrame);
    }
};

TEST(EaseTest, NamedEasesHitTheirKnownValues) {
    // The last two cases lie outside 0 to 1 and show that the input is clamped. For InOutQuad the
    // halves mirror each other: 2 * 0.25² = 0.125 at 0.25, and 1 - 0.125 = 0.875 at 0.75.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutQuad, -1.f, 0.f},     {Ease::InQuad, 2.f, 1.f},
    };
    for (const auto& c : cases) EXPECT_NEAR(rt::EaseValue(c.ease, c.t), c.expected, 1e-6f) << int(c.ease) << " at " << c.t;
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InOutCubic, Ease::InSine}) {
        EXPECT_NEAR(rt::EaseValue(e, 0), 0, 1e-6f);
        EXPECT_NEAR(rt::EaseValue(e, 1), 1, 1e-6f);
    }
}

TEST(EaseTest, AuthoredCurvesAreHermiteBetweenKeys) {
    rt::AnimationCurve line = rt::AnimationCurve::Linear(0, 0, 1, 1);
    for (float t : {0.f, 0.1f, 0.5f, 0.9f, 1.f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6f);

    // A key is time, value, incoming slope and outgoing slope, and slopes left out are 0. At t =
    // 0.125 the first segment, 0.5 long, is a quarter done: 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    rt::AnimationCurve lift({{0, 0}, {0.5f, 1}, {1, 0}});  // flat tangents
    EXPECT_NEAR(lift.Evaluate(0.25f), 0.5f, 1e-6f);          // smoothstep halfway up
    EXPECT_NEAR(lift.Evaluate(0.5f), 1.f, 1e-6f);
    EXPECT_NEAR(lift.Evaluate(0.125f), 0.15625f, 1e-6f);     // 3s²-2s³ at s = 0.25
    EXPECT_NEAR(lift.Evaluate(1.f), 0.f, 1e-6f);
    EXPECT_NEAR(lift.Evaluate(-3.f), 0.f, 1e-6f);            // held outside the keys
    EXPECT_NEAR(lift.Evaluate(7.f), 0.f, 1e-6f);

    rt::AnimationCurve sloped({{0, 0, 0, 2}, {1, 1, 0, 0}});
    // h10 * dt * out0 + h01 * v1 at s = 0.5: 0.125 * 2 + 0.5
    EXPECT_NEAR(sloped.Evaluate(0.5f), 0.75f, 1e-6f);
    // An infinite slope marks a stepped segment, which holds the left key's value right up to the
    // next key. Put through the Hermite formula it would not give a finite result.
    rt::AnimationCurve step({{0, 0, 0, INFINITY}, {1, 1, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 0.f);
    // A curve without keys evaluates to 0 and does not look for a first key.
    EXPECT_EQ(rt::AnimationCurve().Evaluate(0.5f), 0.f);
}

TEST_F(TweenTest, DelayStartValueAndCompletionTiming) {
    auto& card = scene.CreateObject("card");
    card.SetLocalPosition({1, 0, 0});
    // The 0.1 s delay precedes the 0.2 s of movement, so the end comes at 0.3 s, the 18th frame.
    // The completion step reads the position itself, which proves that the final value is applied
    // before the step runs.
    auto t = tweens.LocalMove(card, {3, 0, 0}, 0.2)
                 .SetDelay(0.1)
                 .SetEase(Ease::Linear)
                 .OnStart([&] { steps.push_back("start"); })
                 .OnComplete([&] { steps.push_back("complete at " + std::to_string(card.LocalPosition().x)); });
    card.SetLocalPosition({2, 0, 0});  // moved after creation: the tween starts from here
    Frames(5);                          // 0.083 s: still waiting
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(card.LocalPosition().x, 2);
    Frames(1);  // 0.1 s: starts, progress 0
    EXPECT_EQ(steps, std::vector<std::string>{"start"});
    EXPECT_NEAR(card.LocalPosition().x, 2, 1e-5f);
    Frames(6);  // 0.2 s: halfway
    // Half of the 0.2 s has passed since the delay ended: 2 + 0.5 * (3 - 2) = 2.5. Had the start
    // been read at creation, this would be 2.
    EXPECT_NEAR(card.LocalPosition().x, 2.5f, 1e-4f);
    Frames(5);
    EXPECT_TRUE(t.IsActive());
    Frames(1);  // 0.3 s: exactly the end
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(card.LocalPosition(), (Vec3{3, 0, 0}));
    EXPECT_EQ(steps.back(), "complete at 3.000000");
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, EasesShapeTheProgressAndDefaultIsOutQuad) {
    float quadIn = 0, quadOut = 0, deflt = 0, curve = 0;
    tweens.Value(0, 1, 1.0, [&](float v) { quadIn = v; }).SetEase(Ease::InQuad);
    tweens.Value(0, 1, 1.0, [&](float v) { quadOut = v; }).SetEase(Ease::OutQuad);
    tweens.Value(0, 1, 1.0, [&](float v) { deflt = v; });
    // The curve's value is the fraction of the way from 10 to 20, not the time. It is 1 at half
    // time, giving 20, and 0 at the end, giving 10, so finishing does not force the target value.
    tweens.Value(10, 20, 1.0, [&](float v) { curve = v; }).SetEase(rt::AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}));
    Frames(30);
    EXPECT_NEAR(quadIn, 0.25f, 1e-4f);
    EXPECT_NEAR(quadOut, 0.75f, 1e-4f);
    EXPECT_NEAR(deflt, 0.75f, 1e-4f);
    EXPECT_NEAR(curve, 20.f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(curve, 10.f, 1e-5f) << "a curve ending at 0 returns to the start";
}

TEST_F(TweenTest, CompleteNowJumpsToTheEndAndRunsTheSteps) {
    auto& card = scene.CreateObject("card");
    auto t = tweens.LocalYaw(card, 180, 0.3)
                 .SetDelay(1)
                 .OnStart([&] { steps.push_back("start"); })
                 .OnComplete([&] { steps.push_back("complete"); });
    auto finished = t.WhenFinished();
    // The 1 s delay has not begun to run, yet the start step still fires before the completion
    // step, and the awaited result is finished before this call returns.
    t.CompleteNow();
    EXPECT_EQ(card.LocalYaw(), 180);
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "complete"}));
    EXPECT_TRUE(finished.IsFinished());
    t.CompleteNow();  // once only
    // 100 frames are about 1.67 s, longer than the delay and duration together (1.3 s), so a tween
    // still running would complete a second time here.
    Frames(100);
    EXPECT_EQ(steps.size(), 2u);

    // Completing all tweens of an object.
    auto& other = scene.CreateObject("other");
    tweens.LocalMove(other, {5, 5, 0}, 1).OnComplete([&] { steps.push_back("move"); });
    tweens.Scale(other, {2, 2, 1}, 1).OnComplete([&] { steps.push_back("scale"); });
    tweens.LocalMove(card, {9, 9, 0}, 1);
    // Returns how many tweens it completed, in creation order, which is why "scale" is the last
    // step. The new move on card belongs to another object and stays active.
    EXPECT_EQ(tweens.CompleteAll(other), 2u);
    EXPECT_EQ(other.LocalPosition(), (Vec3{5, 5, 0}));
    EXPECT_EQ(other.LocalScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(steps.back(), "scale");
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, KillStopsWithoutCompletionAndTweensDieWithTheirObject) {
    auto& card = scene.CreateObject("card");
    auto t = tweens.LocalMoveX(card, 10, 1).SetEase(Ease::Linear).OnComplete([&] { steps.push_back("complete"); });
    Frames(30);
    // Killing leaves the object where the last update put it, about 5, and skips the completion
    // step.
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.WasKilled());
    const float at = card.LocalPosition().x;
    EXPECT_NEAR(at, 5, 1e-3f);
    Frames(60);
    EXPECT_EQ(card.LocalPosition().x, at);
    EXPECT_TRUE(steps.empty());

    auto dying = tweens.LocalMoveY(card, 10, 1).OnComplete([&] { steps.push_back("complete"); });
    card.Destroy();
    scene.EndOfFrame();
    Frames(1);
    EXPECT_FALSE(dying.IsActive());
    // The handle may outlive both the tween and its object. Completing it then does nothing, so no
    // step is recorded.
    dying.CompleteNow();
    EXPECT_TRUE(steps.empty());
}

TEST_F(TweenTest, TimeScalesAndRealTime) {
    int scaledDone = 0, realDone = 0, engineOnly = 0;
    tweens.Timer(1).OnComplete([&] { ++scaledDone; });
    tweens.Timer(1).SetRealTime().OnComplete([&] { ++realDone; });
    tweens.SetTimeScale(3);  // the facility's scale speeds up every tween, real-time ones too
    // 20 frames are 1/3 s, and the factor 3 turns that into the full second for both timers.
    Frames(20);
    EXPECT_EQ(scaledDone, 1);
    EXPECT_EQ(realDone, 1);

    tweens.SetTimeScale(1);
    tweens.Timer(1).OnComplete([&] { ++engineOnly; });
    tweens.Timer(1).SetRealTime().OnComplete([&] { ++realDone; });
    Frames(60, 0.5);  // engine time runs at half speed: only the real-time tween is done
    EXPECT_EQ(engineOnly, 0);
    EXPECT_EQ(realDone, 2);
    Frames(60, 0.5);
    EXPECT_EQ(engineOnly, 1);
}

TEST_F(TweenTest, WorldAndSingleCoordinateTweens) {
    auto& parent = scene.CreateObject("parent");
    parent.SetLocalPosition({10, 10, 0});
    parent.SetLocalScale({2, 2, 1});
    auto& card = parent.CreateChild("card");
    // The target is in world space while the parent is offset by 10 and scaled by 2. The local x
    // that gives world 20 is (20 - 10) / 2 = 5.
    tweens.Move(card, {20, 10, -5}, 0.5);
    tweens.LocalRotate(card, 90, 0.5);
    Frames(30);
    EXPECT_NEAR(card.Position().x, 20, 1e-4f);
    EXPECT_NEAR(card.Position().z, -5, 1e-4f);
    EXPECT_NEAR(card.LocalPosition().x, 5, 1e-4f);
    EXPECT_NEAR(card.LocalRotation(), 90, 1e-4f);
    tweens.MoveY(card, 0, 0.5);
    Frames(30);
    EXPECT_NEAR(card.Position().y, 0, 1e-4f);
    EXPECT_NEAR(card.Position().x, 20, 1e-4f) << "other coordinates stay";
}

TEST_F(TweenTest, ZeroDurationCompletesOnFirstUpdateAndNewTweensWaitForNextUpdate) {
    int done = 0;
    tweens.Timer(0).OnComplete([&] {
        ++done;
        // Creating a tween from inside a completion step must be possible while Update is walking
        // its tweens. The new one waits for the next Update, so a zero-length timer that recreates
        // itself cannot keep one Update busy.
        tweens.Timer(0).OnComplete([&] { ++done; });  // created during an update
    });
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    Frames(1);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, TaskAwaitsATween) {
    rt::Scheduler scheduler;
    bool resumed = false;
    auto t = tweens.Timer(0.1);
    auto body = [&]() -> rt::Task<void> {
        co_await t.WhenFinished();
        resumed = true;
    };
    scheduler.Start(body());
    for (int i = 0; i < 6; ++i) {
        // The tween is updated before the scheduler ticks, so its finish in the sixth frame
        // reaches the task in that same frame. In the reverse order the task would need a seventh.
        tweens.Update(kFrame, kFrame);
        scheduler.Tick(kFrame, kFrame);
    }
    EXPECT_TRUE(resumed);
}

TEST_F(TweenTest, ThrowingStepIsLoggedAndKillsItsTween) {
    LogCapture log;
    int after = 0;
    // The default OutQuad passes 0.5 early: in the ninth frame progress is 0.3 and the value 1 -
    // 0.7² = 0.51. The tween is killed there, so the remaining frames add no further log lines.
    auto bad = tweens.Value(0, 1, 0.5, [](float v) { if (v > 0.5f) throw std::runtime_error("bad value"); });
    tweens.Timer(0.5).OnComplete([&] { ++after; });
    Frames(40);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(after, 1) << "other tweens go on";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("bad value"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(TweenTest, LoopsRestartOrYoyoAndCompleteOnce) {
    float restart = 0, yoyo = 0;
    int completions = 0;
    tweens.Value(0, 1, 0.5, [&](float v) { restart = v; }).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] {
        ++completions;
    });
    // A count of -1 repeats without end, and Yoyo runs each second cycle backwards. At 0.85 s the
    // second cycle is at 0.7, so this tween shows 1 - 0.7 = 0.3 while the restarting one shows
    // 0.7.
    auto endless = tweens.Value(0, 1, 0.5, [&](float v) { yoyo = v; }).SetEase(Ease::Linear).SetLoops(-1, rt::LoopType::Yoyo);
    Frames(15);  // 0.25 s
    EXPECT_NEAR(restart, 0.5f, 1e-4f);
    EXPECT_NEAR(yoyo, 0.5f, 1e-4f);
    Frames(30);  // 0.75 s: second cycle halfway
    EXPECT_NEAR(restart, 0.5f, 1e-4f);
    EXPECT_NEAR(yoyo, 0.5f, 1e-4f);
    Frames(6);  // 0.85 s
    EXPECT_NEAR(restart, 0.7f, 1e-4f);
    EXPECT_NEAR(yoyo, 0.3f, 1e-4f) << "coming back";
    Frames(9);  // 1.0 s: the restart tween's two cycles are over
    EXPECT_EQ(completions, 1);
    // The last cycle ends on its final value and does not wrap round to 0 for a cycle that will
    // not come.
    EXPECT_EQ(restart, 1.f);
    Frames(120);
    EXPECT_TRUE(endless.IsActive());
    EXPECT_EQ(completions, 1);
    // A tween with no natural end can still be completed by hand.
    endless.CompleteNow();
    EXPECT_FALSE(endless.IsActive());
}

}  // namespace

}  // namespace solitaire
