// Timers: one-shots, intervals, per-frame streams, clocks, owners and disposal.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/rx/timer_service.h"

namespace Engine::Testing {
namespace {

class TimerServiceTest : public ::testing::Test {
protected:
    TimerServiceTest() : previous_(SetCurrentRegistry(&registry)) {}
    ~TimerServiceTest() override { SetCurrentRegistry(previous_); }

    void Tick(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) timers.Tick(dt, dt);
    }

    ObjectRegistry registry;
    TimerService timers{&registry};

private:
    ObjectRegistry* previous_;
};

TEST_F(TimerServiceTest, AfterFiresOnceWhenItsTimeIsUp) {
    int fired = 0;
    Subscription s = timers.After(0.5f, [&] { ++fired; });
    Tick(0.25f);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(s.IsDisposed());
    Tick(0.25f);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(s.IsDisposed());
    Tick(1.0f, 3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timers.ActiveCount(), 0);
}

TEST_F(TimerServiceTest, EveryFiresAtMostOncePerFrameOnItsGridUntilDisposed) {
    int fired = 0;
    Subscription s = timers.Every(1.0f, [&] { ++fired; });
    Tick(0.5f, 4);
    EXPECT_EQ(fired, 2);
    Tick(3.25f);  // a long stall: one beat, the missed ones are dropped
    EXPECT_EQ(fired, 3);
    Tick(0.5f);  // still on the grid: 0.25 carried over + 0.5 is not a beat yet
    EXPECT_EQ(fired, 3);
    Tick(0.25f);
    EXPECT_EQ(fired, 4);
    s.Dispose();
    Tick(1.0f, 3);
    EXPECT_EQ(fired, 4);
}

TEST_F(TimerServiceTest, EveryFrameGetsTheFrameTimeOfItsClock) {
    std::vector<float> game, real;
    Subscription g = timers.EveryFrame([&](float dt) { game.push_back(dt); });
    Subscription r = timers.EveryFrame([&](float dt) { real.push_back(dt); }, TimerClock::Real);
    timers.Tick(0.02f, 0.02f);
    timers.Tick(0.0f, 0.016f);  // paused
    EXPECT_EQ(game, (std::vector<float>{0.02f, 0.0f}));
    EXPECT_EQ(real, (std::vector<float>{0.02f, 0.016f}));
}

TEST_F(TimerServiceTest, GameClockWaitsWhilePausedRealClockDoesNot) {
    int game = 0, real = 0;
    Subscription g = timers.After(0.1f, [&] { ++game; });
    Subscription r = timers.After(
        0.1f, [&] { ++real; }, TimerClock::Real);
    for (int i = 0; i < 10; ++i) timers.Tick(0.0f, 0.05f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
}

TEST_F(TimerServiceTest, DestroyingTheSubscriptionStopsTheTimer) {
    int fired = 0;
    {
        Subscription s = timers.Every(0.1f, [&] { ++fired; });
        Subscription moved = std::move(s);
        // The moved-from subscription is what is checked: it no longer owns the timer.
        EXPECT_TRUE(s.IsDisposed());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
        Tick(0.1f);
    }
    Tick(0.1f, 5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timers.ActiveCount(), 0);
}

TEST_F(TimerServiceTest, TimerBoundToAnOwnerStopsWhenItIsDestroyed) {
    auto panel = std::make_unique<Object>("panel");
    int fired = 0;
    timers.Every(0.1f, [&] { ++fired; }).AddTo(panel->Id());
    Tick(0.1f, 3);
    EXPECT_EQ(fired, 3);
    panel.reset();
    Tick(0.1f, 3);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(timers.ActiveCount(), 0);
}

TEST_F(TimerServiceTest, ActionsMayDisposeThemselvesAndStartTimers) {
    int beats = 0, followUps = 0;
    Subscription interval;
    std::vector<Subscription> started;
    interval = timers.Every(0.1f, [&] {
        if (++beats == 2) interval.Dispose();
        started.push_back(timers.After(0.0f, [&] { ++followUps; }));
    });
    Subscription selfReset;
    selfReset = timers.EveryFrame([&](float) { selfReset = Subscription(); });
    Tick(0.1f);
    EXPECT_EQ(followUps, 0);  // started mid-tick: counts from the next one
    Tick(0.1f, 5);
    EXPECT_EQ(beats, 2);
    EXPECT_EQ(followUps, 2);
    EXPECT_TRUE(interval.IsDisposed());
    EXPECT_TRUE(selfReset.IsDisposed());
    EXPECT_EQ(timers.ActiveCount(), 0);
}

TEST(TimerServiceLifetime, SubscriptionsMayOutliveTheirService) {
    int fired = 0;
    Subscription s;
    {
        ObjectRegistry registry;
        TimerService timers(&registry);
        s = timers.Every(0.1f, [&] { ++fired; });
    }
    EXPECT_TRUE(s.IsDisposed());
    s.Dispose();
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace Engine::Testing
