// Sequences: timeline placement, callbacks, completion, loops, clocks and killing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tween_test_support.h"

namespace Engine::Testing {
namespace {

class SequenceTest : public TweenFixture {
protected:
    /// A linear tween of `slot` with a log entry when it completes.
    TweenHandle Tween(float& slot, float end, float duration, const std::string& name) {
        return tweens.To<float>([&slot] { return slot; }, [&slot](float v) { slot = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this, name] { log.push_back(name); });
    }
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendJoinAndInsertPlaceChildrenOnTheTimeline) {
    Sequence s = tweens.CreateSequence();
    s.Append(Tween(x, 1.0f, 1.0f, "x1"))
        .Join(Tween(y, 1.0f, 0.5f, "y"))
        .Append(Tween(x, 3.0f, 1.0f, "x2"))  // starts from where x1 left x
        .Insert(1.5f, Tween(z, 1.0f, 1.0f, "z"));
    EXPECT_EQ(s.Duration(), 2.5f);

    Step(0.25f);
    EXPECT_NEAR(x, 0.25f, 1e-6);
    EXPECT_NEAR(y, 0.5f, 1e-6);
    Step(1.0f);  // t = 1.25
    EXPECT_NEAR(x, 1.5f, 1e-5);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, 0.0f);
    Step(0.5f);  // t = 1.75
    EXPECT_NEAR(x, 2.5f, 1e-5);
    EXPECT_NEAR(z, 0.25f, 1e-5);
    Step(1.0f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(z, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"x1", "y", "x2", "z"}));  // same frame: timeline order
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, IntervalsDelaysAndCallbacksFireOnTime) {
    std::vector<float> firedAt;
    float clock = 0.0f;
    Sequence s = tweens.CreateSequence();
    s.AppendCallback([&] { firedAt.push_back(clock); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { firedAt.push_back(clock); })
        .Append(Tween(x, 1.0f, 1.0f, "x").SetDelay(0.25f))
        .InsertCallback(0.2f, [&] { firedAt.push_back(clock); })
        .AppendCallback([&] { firedAt.push_back(clock); });
    EXPECT_EQ(s.Duration(), 1.75f);
    // Steps of 1/8 s add up exactly, so "fires at" compares cleanly.
    for (int i = 0; i < 16; ++i) {
        clock += 0.125f;
        Step(0.125f);
        if (clock == 1.0f) {
            EXPECT_NEAR(x, 0.25f, 1e-6);
        }
    }
    EXPECT_EQ(firedAt, (std::vector<float>{0.125f, 0.25f, 0.5f, 1.75f}));
}

TEST_F(SequenceTest, CompletingRunsEveryChildToItsEndInOrder) {
    int completed = 0, killed = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(Tween(x, 1.0f, 1.0f, "x1"))
        .AppendCallback([&] { log.push_back("callback"); })
        .Append(Tween(x, 2.0f, 1.0f, "x2"))
        .Append(Tween(y, 5.0f, 1.0f, "y").SetRelative())
        .SetDelay(1.0f)
        .OnComplete([&] { ++completed; })
        .OnKill([&] { ++killed; });
    Step(0.5f);
    s.Kill(true);
    s.Complete();
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"x1", "callback", "x2", "y"}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
}

TEST_F(SequenceTest, KillingStopsEveryChildWithoutCompleting) {
    int childKilled = 0, completed = 0;
    TweenHandle child = Tween(x, 1.0f, 1.0f, "x").OnKill([&] { ++childKilled; });
    Sequence s = tweens.CreateSequence();
    s.Append(child).Append(Tween(y, 1.0f, 1.0f, "y")).SetId(3).OnComplete([&] { ++completed; });
    child.Kill();  // nested tweens belong to their sequence
    Step(0.5f);
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(tweens.Kill(3), 1);
    Step(2.0f);
    EXPECT_NEAR(x, 0.5f, 1e-6);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(childKilled, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, RestartLoopsRewindTheTimeline) {
    Sequence s = tweens.CreateSequence();
    s.Append(Tween(x, 1.0f, 1.0f, "a")).Append(Tween(x, 3.0f, 1.0f, "b")).SetLoops(2);
    Step(2.5f);  // half way through the second pass of "a"
    EXPECT_NEAR(x, 0.5f, 1e-5);
    Step(1.5f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    Sequence s = tweens.CreateSequence();
    s.Append(Tween(x, 1.0f, 1.0f, "a")).Append(Tween(y, 1.0f, 1.0f, "b")).SetLoops(2, LoopType::Yoyo);
    Step(2.5f);  // back half way through "b"
    EXPECT_EQ(x, 1.0f);
    EXPECT_NEAR(y, 0.5f, 1e-5);
    Step(1.0f);
    EXPECT_NEAR(x, 0.5f, 1e-5);
    EXPECT_EQ(y, 0.0f);
    Step(1.0f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RealTimeSequenceDrivesChildrenWhileGameTimeIsStopped) {
    Sequence s = tweens.CreateSequence();
    s.Append(Tween(x, 1.0f, 1.0f, "x")).SetUpdate(true);
    tweens.Update(0.0f, 0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-6);
    Sequence scaled = tweens.CreateSequence();
    scaled.Append(Tween(y, 1.0f, 1.0f, "y").SetUpdate(true));  // the sequence's clock wins
    tweens.Update(0.0f, 0.5f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(SequenceTest, ChildWithADestroyedTargetIsSkippedSilently) {
    auto panel = std::make_unique<Object>("panel");
    int panelCalls = 0, completed = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(Tween(x, 1.0f, 1.0f, "x"))
        .Join(tweens
                  .To<float>(
                      [&] {
                          ++panelCalls;
                          return 0.0f;
                      },
                      [&](float) { ++panelCalls; }, 1.0f, 1.0f)
                  .SetTarget(panel->Id())
                  .OnKill([&] { ++panelCalls; }))
        .OnComplete([&] { ++completed; });
    Step(0.5f);
    const int before = panelCalls;
    panel.reset();
    Step(1.0f);
    EXPECT_EQ(panelCalls, before);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, SequenceWithDestroyedTargetDropsEverything) {
    auto owner = std::make_unique<Object>("iris");
    int calls = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(Tween(x, 1.0f, 1.0f, "x").OnKill([&] { ++calls; })).SetTarget(owner->Id()).OnKill([&] {
        ++calls;
    });
    Step(0.5f);
    owner.reset();
    Step(1.0f);
    EXPECT_NEAR(x, 0.5f, 1e-6);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequencesAndCallbacksThatKillTheSequence) {
    Sequence inner = tweens.CreateSequence();
    inner.Append(Tween(y, 1.0f, 1.0f, "inner"));
    Sequence outer = tweens.CreateSequence();
    outer.Append(Tween(x, 1.0f, 1.0f, "x")).Append(inner);
    outer.Append(outer);  // ignored: a sequence cannot hold itself
    EXPECT_EQ(outer.Duration(), 2.0f);
    Step(1.5f);
    EXPECT_NEAR(y, 0.5f, 1e-5);

    Sequence doomed = tweens.CreateSequence();
    doomed.AppendCallback([&] { doomed.Kill(); }).Append(Tween(z, 1.0f, 1.0f, "z"));
    Step(0.5f);
    Step(1.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"x", "inner"}));
}

TEST_F(SequenceTest, AddingAfterTheStartIsIgnored) {
    Sequence s = tweens.CreateSequence();
    s.Append(Tween(x, 1.0f, 1.0f, "x"));
    Step(0.1f);
    TweenHandle late = Tween(y, 1.0f, 1.0f, "y");
    s.Append(late);
    EXPECT_EQ(s.Duration(), 1.0f);
    Step(1.0f);
    EXPECT_EQ(y, 1.0f);  // it kept running on its own
}

}  // namespace
}  // namespace Engine::Testing
