#include "game/core/delayer.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Utility::Delayer;

namespace {

class Delays : public ::testing::Test {
protected:
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) app.Step(kFrame);
    }
    SessionApp app{QuietConfig()};
    int runs = 0;
    Delayer::Action count = [this] { ++runs; };
};

TEST_F(Delays, ZeroOrNegativeDurationRunsBeforeDelayReturns) {
    Delayer::Delay(0.0f, count);
    EXPECT_EQ(runs, 1);
    Delayer::Delay(-3.0f, count);
    EXPECT_EQ(runs, 2);
    Delayer::Delay(0.0f, nullptr);  // no action: nothing to run
    Step(2);
    EXPECT_EQ(runs, 2);
}

TEST_F(Delays, RunsOnceAfterItsDurationOfGameTime) {
    Delayer::Delay(2.0f, count);
    Step(118);  // 1.97 s
    EXPECT_EQ(runs, 0);
    Step(4);
    EXPECT_EQ(runs, 1);
    Step(200);
    EXPECT_EQ(runs, 1);
}

TEST_F(Delays, CancelledDelayDoesNotRunAndLeavesTheCancelledList) {
    const int32_t id = Delayer::Delay(2.0f, count);
    const int32_t other = Delayer::Delay(2.0f, count);
    Delayer::CancelDelay(id);
    Delayer::CancelDelay(id);
    EXPECT_EQ(Delayer::CancelledDelays(), (std::vector<int32_t>{id}));
    Step(130);
    EXPECT_EQ(runs, 1);  // only the other one
    EXPECT_TRUE(Delayer::CancelledDelays().empty());
    EXPECT_NE(id, other);
}

TEST_F(Delays, IdsComeFromTheSharedGeneratorSkippingCancelledOnes) {
    Engine::Random twin(QuietConfig().seed);  // the application's generator, replayed
    const int32_t firstDraw = twin.Range(0, 2147483647);
    const int32_t secondDraw = twin.Range(0, 2147483647);

    Delayer::CancelDelay(firstDraw);  // never handed out: stays cancelled for good
    EXPECT_EQ(Delayer::Delay(0.5f, count), secondDraw);
    Step(60);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Delayer::CancelledDelays(), (std::vector<int32_t>{firstDraw}));
}

TEST_F(Delays, PausedGameHoldsPendingDelays) {
    Delayer::Delay(1.0f, count);
    Step(30);  // 0.5 s
    app.Time().timeScale = 0.0f;
    Step(600);  // ten real seconds
    EXPECT_EQ(runs, 0);
    app.Time().timeScale = 1.0f;
    Step(28);
    EXPECT_EQ(runs, 0);
    Step(4);
    EXPECT_EQ(runs, 1);
}

TEST(DelayerState, CancelledIdsBelongToTheRunningApplication) {
    {
        Engine::Application run(QuietConfig());
        Delayer::CancelDelay(42);
        EXPECT_EQ(Delayer::CancelledDelays().size(), 1u);
    }
    Engine::Application next(QuietConfig());
    EXPECT_TRUE(Delayer::CancelledDelays().empty());
}

}  // namespace
