#include <gtest/gtest.h>

#include <set>

#include "core_test_support.h"

using namespace Engine;
using namespace EngineTest;

TEST(RandomGenerator, SameSeedSameSequenceAndRangesRespectBounds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.Range(0, 5);
        EXPECT_EQ(x, b.Range(0, 5));
        differs |= x != c.Range(0, 5);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 5) << "the upper bound is excluded";
        seen.insert(x);
        const float f = a.Range(-1.0f, 1.0f);
        b.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(a.Range(3, 3), 3);
    EXPECT_GE(a.Range(0, 2147483647), 0);
}

TEST(FrameClock, GameTimeFollowsTheScaleAndPhysicsStepsAreFixed) {
    Journal journal;
    Application app(QuietConfig());
    app.Scenes().Register("Main", "", [](Scene&) {});
    app.Scenes().LoadScene("Main");
    auto& rec = app.Scenes().ActiveScene()->CreateObject("R").AddComponent<Recorder>(&journal);
    for (int i = 0; i < 60; ++i) app.Step(1.0 / 60);
    EXPECT_NEAR(app.Time().time, 1.0, 1e-6);
    EXPECT_EQ(rec.fixedUpdates, 50) << "one second holds fifty 0.02 s physics steps";
    app.Time().timeScale = 0.0f;
    for (int i = 0; i < 60; ++i) app.Step(1.0 / 60);
    EXPECT_NEAR(app.Time().time, 1.0, 1e-6);
    EXPECT_NEAR(app.Time().unscaledTime, 2.0, 1e-6);
    EXPECT_EQ(rec.fixedUpdates, 50);
    app.Step(5.0);
    EXPECT_NEAR(app.Time().unscaledDeltaTime, app.Time().maximumDeltaTime, 1e-6) << "a stall is clamped";
}
