/*
 * Checks how TimeManager eases the application's time scale, how a newer change replaces one in
 * progress, and what stops a ReactiveUtils timer. The tests drive a SessionApp in fixed 1/60 s
 * frames and read the scale back from its clock, so durations below turn into frame counts.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "game/core/time_manager.h"
#include "tests/game/game_test_support.h"

namespace {

using Corvanta::Utility::ReactiveUtils;
using Corvanta::Utility::TimeManager;

class TimeScale : public ::testing::Test {
protected:
    GameTest::SessionApp app{GameTest::QuietConfig()};
    float Scale() { return app.Time().timeScale; }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) app.Step(GameTest::kFrame);
    }
};

TEST_F(TimeScale, TweenRunsInRealTimeSoItReachesZero) {
    TimeManager::SetTime(0.0f, 0.3f, Engine::Ease::OutCirc);
    // Nine frames are 0.15 s, half of the 0.3 s tween. OutCirc is then at sqrt(1 - 0.25), about
    // 0.87, which puts the scale near 0.13.
    Step(9);
    EXPECT_GT(Scale(), 0.0f);
    EXPECT_LT(Scale(), 0.5f) << "OutCirc drops fast";
    // 21 frames in all, or 0.35 s, so the tween has passed its end.
    Step(12);
    EXPECT_FLOAT_EQ(Scale(), 0.0f) << "a scaled tween would have frozen itself on the way down";
}

TEST_F(TimeScale, ReplacingAHalfWayTweenContinuesFromTheCurrentScale) {
    TimeManager::SetTime(0.0f, 0.3f, Engine::Ease::OutCirc);
    Step(6);
    const float reached = Scale();
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    TimeManager::SetTime(1.0f, 0.3f, Engine::Ease::OutCirc);
    Step(1);
    EXPECT_GE(Scale(), reached) << "it goes back up from where the first one stopped, not from 0";
    EXPECT_LT(Scale(), 1.0f);
    Step(30);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(TimeScale, SettingAtOnceKillsTheRunningTween) {
    TimeManager::SetTime(0.0f, 0.3f, Engine::Ease::OutCirc);
    Step(3);
    TimeManager::SetTime(0.5f);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    // Half a second outlasts what was left of the 0.3 s tween; had it survived, it would have
    // pulled the scale to 0.
    Step(30);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    EXPECT_FALSE(TimeManager::TimeTween().IsActive());
}

TEST_F(TimeScale, ReactiveTimersStopWithTheirSubscriptionOrTheirOwner) {
    app.Scenes().Register("Main", "", [](Engine::Scene&) {});
    Engine::Scene& scene = app.Scenes().LoadScene("Main");
    int once = 0, repeated = 0, owned = 0, ownedOnce = 0, scoped = 0, stoppedEarly = 0;
    Engine::GameObject& owner = scene.CreateObject("Owner");
    // Owner forms: the handle may be dropped at once; the owner decides.
    ReactiveUtils::Interval(
        0.25f, [&] { ++owned; }, owner);
    ReactiveUtils::Delay(
        0.5f, [&] { ++ownedOnce; }, owner);
    Engine::TimerHandle early = ReactiveUtils::Interval(
        0.25f, [&] { ++stoppedEarly; }, owner);
    {
        Engine::Subscription a = ReactiveUtils::Delay(0.5f, [&] { ++once; });
        Engine::Subscription b = ReactiveUtils::Interval(0.25f, [&] { ++repeated; });
        // The RAII form with an owner: whichever goes first stops it.
        Engine::Subscription c = ReactiveUtils::Interval(0.25f, [&] { ++scoped; }).BindOwner(owner.Id());
        // 16 frames are 0.267 s: one 0.25 s tick is due at frame 15, and the extra frame absorbs
        // rounding.
        Step(16);
        early.Dispose();
        Step(15);
        EXPECT_EQ(once, 1);
        EXPECT_EQ(repeated, 2);
        EXPECT_EQ(owned, 2) << "a dropped handle does not stop an owned timer";
        EXPECT_EQ(ownedOnce, 1);
        EXPECT_EQ(scoped, 2);
        EXPECT_EQ(stoppedEarly, 1) << "the handle stops it before its owner goes";
        EXPECT_TRUE(early.IsDisposed());
        // Stops the owned timers and `c`, although the subscription `c` is still in scope. `b` has
        // no owner and ticks on, reaching four after 61 frames.
        app.Scenes().DestroyImmediate(owner);
        Step(30);
        EXPECT_EQ(owned, 2) << "the owner is gone";
        EXPECT_EQ(scoped, 2);
        EXPECT_EQ(repeated, 4);
    }
    // Time for two more ticks, had `b` outlived the block.
    Step(30);
    EXPECT_EQ(repeated, 4) << "disposed with its subscription";
}

}  // namespace
