// Plain running float tweens take the manager's packed path; everything else the
// general one. Both must agree to the last bit, and a tween must be able to leave
// the packed path at any moment (handle calls, kills and new tweens from inside
// setters, dead targets, failing setters) without anything a game can observe.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/handler_failure.h"
#include "tween_test_support.h"

namespace Engine::Testing {
namespace {

/// What a game can see of one tween.
struct Seen {
    float value = 0.25f;
    int writes = 0;
    int completes = 0;
    int kills = 0;
    int updates = 0;
    TweenHandle handle;
};

struct PathCase {
    const char* name;
    Ease ease;
    int loops;
    LoopType type;
    float delay;
    float duration;
    /// Real seconds per frame; game time runs at half speed.
    float dt;
    bool realTime;
    int frames;
};
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class PackedTweenTest : public TweenFixture {
protected:
    /// A tween of `seen.value` to 3; with `general`, an OnUpdate keeps it off the packed path.
    TweenHandle Make(Seen& seen, bool general, const PathCase& c) {
        seen.handle = tweens
                          .To<float>([&seen] { return seen.value; },
                                     [&seen](float v) {
                                         seen.value = v;
                                         ++seen.writes;
                                     },
                                     3.0f, c.duration)
                          .SetEase(c.ease, 2.5f)
                          .SetLoops(c.loops, c.type)
                          .SetDelay(c.delay)
                          .SetUpdate(c.realTime)
                          .OnComplete([&seen] { ++seen.completes; })
                          .OnKill([&seen] { ++seen.kills; });
        if (general) seen.handle.OnUpdate([&seen] { ++seen.updates; });
        return seen.handle;
    }
    /// Both tweens look the same to the game.
    static void ExpectSame(const Seen& fast, const Seen& slow, int frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(fast.value, slow.value);  // exact: the same arithmetic on both paths
        EXPECT_EQ(fast.writes, slow.writes);
        EXPECT_EQ(fast.completes, slow.completes);
        EXPECT_EQ(fast.kills, slow.kills);
        EXPECT_EQ(fast.handle.IsActive(), slow.handle.IsActive());
        EXPECT_EQ(fast.handle.IsPlaying(), slow.handle.IsPlaying());
        EXPECT_EQ(fast.handle.Elapsed(), slow.handle.Elapsed());
    }
};

class PackedPaths : public PackedTweenTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PackedPaths, AgreeWithTheGeneralPathFrameByFrame) {
    const PathCase& c = GetParam();
    Seen fast;
    Seen slow;
    Make(fast, false, c);
    Make(slow, true, c);
    for (int frame = 0; frame < c.frames; ++frame) {
        tweens.Update(c.dt * 0.5f, c.dt);
        ExpectSame(fast, slow, frame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedPaths,
    ::testing::Values(
        // Frames landing exactly on loop ends, and frames crossing them.
        PathCase{"exact_loop_ends", Ease::Linear, 3, LoopType::Restart, 0.0f, 1.0f, 0.5f, false, 14},
        PathCase{"yoyo_crossing_ends", Ease::OutQuad, 3, LoopType::Yoyo, 0.1f, 0.7f, 0.3f, false, 20},
        PathCase{"several_loops_in_one_frame", Ease::InOutCubic, 5, LoopType::Yoyo, 0.0f, 0.2f, 1.1f, false,
                 6},
        PathCase{"endless_yoyo_past_the_wrap", Ease::OutBack, -1, LoopType::Yoyo, 0.3f, 0.5f, 0.13f, false,
                 60},
        PathCase{"endless_restart_60hz", Ease::InOutElastic, -1, LoopType::Restart, 0.0f, 0.4f, 1.0f / 60.0f,
                 false, 200},
        PathCase{"endless_zero_duration", Ease::OutQuad, -1, LoopType::Yoyo, 0.0f, 0.0f, 0.1f, false, 5},
        PathCase{"real_time_bounce", Ease::OutBounce, 2, LoopType::Yoyo, 0.2f, 0.6f, 0.07f, true, 30},
        PathCase{"single_loop_expo", Ease::InOutExpo, 1, LoopType::Restart, 0.0f, 1.0f, 0.09f, false, 30}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

/// Handle calls made between frames, the same on both tweens.
struct Script {
    const char* name;
    int frame;
    void (*act)(TweenHandle handle);
    int thenFrame;
    void (*then)(TweenHandle handle);
};
void PrintTo(const Script& c, std::ostream* os) {
    *os << c.name;
}

class PackedScripts : public PackedTweenTest, public ::testing::WithParamInterface<Script> {};

TEST_P(PackedScripts, HandleCallsMidFlightAgreeWithTheGeneralPath) {
    const Script& s = GetParam();
    const PathCase c{"", Ease::OutQuad, 4, LoopType::Yoyo, 0.0f, 0.5f, 0.1f, false, 40};
    Seen fast;
    Seen slow;
    Make(fast, false, c);
    Make(slow, true, c);
    for (int frame = 0; frame < c.frames; ++frame) {
        if (frame == s.frame) {
            s.act(fast.handle);
            s.act(slow.handle);
        }
        if (frame == s.thenFrame) {
            s.then(fast.handle);
            s.then(slow.handle);
        }
        tweens.Update(c.dt, c.dt);
        ExpectSame(fast, slow, frame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedScripts,
    ::testing::Values(
        Script{"pause_then_play", 3, [](TweenHandle h) { h.Pause(); }, 8, [](TweenHandle h) { h.Play(); }},
        Script{"ease_and_loops_changed", 4, [](TweenHandle h) { h.SetEase(Ease::InCubic); }, 9,
               [](TweenHandle h) { h.SetLoops(-1, LoopType::Restart); }},
        Script{"switched_to_real_time_then_completed", 2, [](TweenHandle h) { h.SetUpdate(true); }, 7,
               [](TweenHandle h) { h.Complete(); }},
        Script{"delay_grown_then_killed", 5, [](TweenHandle h) { h.SetDelay(2.0f); }, 12,
               [](TweenHandle h) { h.Kill(); }},
        Script{"endless_then_completed_in_its_loop", 1, [](TweenHandle h) { h.SetLoops(-1); }, 23,
               [](TweenHandle h) { h.Complete(); }}),
    [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

TEST_F(PackedTweenTest, SetterKillsTweensBeforeAndAfterItInTheList) {
    std::vector<float> values(3, 0.0f);
    std::vector<int> writes(3, 0);
    std::vector<int> kills(3, 0);
    std::vector<TweenHandle> handles;
    int frame = 0;
    for (size_t k = 0; k < 3; ++k) {
        handles.push_back(tweens
                              .To<float>([&values, k] { return values[k]; },
                                         [&, k](float v) {
                                             values[k] = v;
                                             ++writes[k];
                                             if (k == 1 && frame == 3) {
                                                 handles[0].Kill();
                                                 handles[2].Kill(true);
                                             }
                                         },
                                         1.0f, 1.0f)
                              .SetEase(Ease::Linear)
                              .OnKill([&kills, k] { ++kills[k]; }));
    }
    for (frame = 0; frame < 6; ++frame) Step(0.1f);
    EXPECT_EQ(writes, (std::vector<int>{4, 6, 4}));  // the last one's fourth write is the jump to its end
    EXPECT_EQ(kills, (std::vector<int>{1, 0, 1}));
    EXPECT_FLOAT_EQ(values[0], 0.4f);
    EXPECT_FLOAT_EQ(values[1], 0.6f);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(PackedTweenTest, SetterKillingItsOwnTweenStopsItThere) {
    int kills = 0;
    TweenHandle self;
    self = tweens
               .To<float>([this] { return value; },
                          [&](float v) {
                              value = v;
                              if (++writes == 3) self.Kill();
                          },
                          1.0f, 1.0f)
               .SetEase(Ease::Linear)
               .OnKill([&] { ++kills; });
    Step(0.1f, 6);
    EXPECT_EQ(writes, 3);
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(PackedTweenTest, SetterCreatingTweensAndGivingItselfAnOnUpdate) {
    // Enough new tweens to move the manager's list; they first advance on the next frame.
    std::vector<float> spawned(200, 0.0f);
    int updates = 0;
    TweenHandle self;
    self = tweens.To<float>([this] { return value; },
                            [&](float v) {
                                value = v;
                                if (++writes != 2) return;
                                for (float& s : spawned)
                                    tweens.To<float>([&s] { return s; }, [&s](float x) { s = x; }, 1.0f, 1.0f)
                                        .SetEase(Ease::Linear);
                                self.OnUpdate([&] { ++updates; });
                            },
                            1.0f, 1.0f);
    Step(0.25f, 2);
    EXPECT_EQ(updates, 1);  // runs the frame it was set, as on the general path
    EXPECT_EQ(spawned.back(), 0.0f);
    Step(0.25f);
    EXPECT_EQ(updates, 2);
    EXPECT_FLOAT_EQ(spawned.front(), 0.25f);
    EXPECT_FLOAT_EQ(spawned.back(), 0.25f);
    EXPECT_EQ(tweens.ActiveCount(), 201);
}

TEST_F(PackedTweenTest, KillAllCompletingFromASetter) {
    Seen a;
    Seen b;
    const PathCase c{"", Ease::OutQuad, 2, LoopType::Yoyo, 0.0f, 1.0f, 0.1f, false, 0};
    Make(a, false, c);
    Make(b, false, c);
    int calls = 0;
    tweens.To<float>([] { return 0.0f; },
                     [&](float) {
                         if (++calls == 3) tweens.KillAll(true);  // also completes this tween: a 4th call
                     },
                     1.0f, 1.0f);
    Step(0.1f, 5);
    for (const Seen* s : {&a, &b}) {
        EXPECT_EQ(s->value, 0.25f);  // the end of the last (mirrored) loop: back at the start
        EXPECT_EQ(s->completes, 1);
        EXPECT_EQ(s->kills, 1);
    }
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(PackedTweenTest, DestroyedTargetDropsAPackedTweenSilently) {
    auto pin = std::make_unique<Object>("pin");
    Seen fast;
    Seen slow;
    const PathCase c{"", Ease::Linear, -1, LoopType::Yoyo, 0.0f, 1.0f, 0.1f, false, 0};
    Make(fast, false, c).SetTarget(pin->Id());
    Make(slow, true, c).SetTarget(pin->Id());
    Step(0.1f, 3);
    ExpectSame(fast, slow, 3);
    pin.reset();
    Step(0.1f, 2);
    ExpectSame(fast, slow, 5);
    EXPECT_EQ(fast.writes, 3);
    EXPECT_EQ(fast.kills, 0);
    EXPECT_FALSE(fast.handle.IsActive());
}

TEST_F(PackedTweenTest, FailingSetterEndsOnlyItsOwnCall) {
    Seen fast;
    Seen slow;
    const PathCase c{"", Ease::Linear, 1, LoopType::Restart, 0.0f, 1.0f, 0.1f, false, 0};
    auto failing = [](Seen& seen) {
        return [&seen](float v) {
            seen.value = v;
            if (++seen.writes == 3) throw HandlerFailure("setter failed");
        };
    };
    fast.handle = tweens.To<float>([&] { return fast.value; }, failing(fast), 3.0f, 1.0f);
    slow.handle = tweens.To<float>([&] { return slow.value; }, failing(slow), 3.0f, 1.0f).OnUpdate([] {});
    for (int frame = 0; frame < 12; ++frame) {
        Step(c.dt);
        ExpectSame(fast, slow, frame);
    }
    EXPECT_EQ(fast.value, 3.0f);
    EXPECT_FALSE(fast.handle.IsActive());
}

}  // namespace
}  // namespace Engine::Testing
