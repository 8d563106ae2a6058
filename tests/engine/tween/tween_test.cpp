// Single tweens: timing, options, punch and jump shapes, killing, clocks, targets, handles.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tween_test_support.h"

namespace Engine::Testing {
namespace {

using TweenTest = TweenFixture;

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndIsExact) {
    value = 0.1f;
    tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, 0.7f, 1.0f);
    Step(0.5f);
    // OutQuad at the middle is 1 - 0.5² = 0.75, so the value is 0.1 + 0.6 * 0.75 = 0.55.
    EXPECT_NEAR(value, 0.1f + 0.6f * 0.75f, 1e-6);
    Step(0.5f);
    // Compared exactly: start plus difference in float arithmetic may miss 0.7 by a rounding step,
    // so the end value has to be written as it was given.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
    bool started = false;
    Move(10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { started = true; });
    Step(0.25f);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(started);
    value = 4.0f;  // someone else moved it while the tween was waiting
    // This step lands exactly on the end of the delay. The tween starts with no time elapsed, so
    // it reads 4 and leaves it there; half a second later it is at 4 + 6 * 0.5 = 7.
    Step(0.25f);
    EXPECT_TRUE(started);
    EXPECT_EQ(value, 4.0f);
    Step(0.5f);
    EXPECT_NEAR(value, 7.0f, 1e-5);
}

TEST_F(TweenTest, RelativeEndIsAddedToTheStartValue) {
    value = 3.0f;
    Move(2.0f, 1.0f).SetRelative().SetDelay(0.1f);
    // Changed during the delay: the offset must be added to the 5 read at the start, giving 7, and
    // not to the 3 from creation, which would give 5.
    value = 5.0f;
    Step(0.1f);
    Step(1.0f);
    EXPECT_EQ(value, 7.0f);
}

TEST_F(TweenTest, VectorsAndColoursTweenPerComponent) {
    glm::vec4 colour{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 size{100.0f, 50.0f};
    tweens
        .To<glm::vec4>([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(0, 1, 0, 0), 1.0f)
        .SetEase(Ease::Linear);
    // No template argument here: the type follows from glm::vec2. After 0.5 of 2 s a quarter is
    // done, so 100 becomes 75 and 50 becomes 37.5.
    tweens.To([&] { return size; }, [&](glm::vec2 s) { size = s; }, glm::vec2(0.0f), 2.0f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(colour.r, 0.5f, 1e-6);
    EXPECT_NEAR(colour.g, 0.5f, 1e-6);
    EXPECT_NEAR(colour.a, 0.5f, 1e-6);
    EXPECT_NEAR(size.x, 75.0f, 1e-4);
    EXPECT_NEAR(size.y, 37.5f, 1e-4);
}

TEST_F(TweenTest, CurveAsEase) {
    // Half way in 0.2 s, then hold: a curve that is not any standard ease.
    Move(8.0f, 1.0f)
        .SetEase(AnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {0.2f, 0.5f, 0.0f, 0.0f}, {1.0f, 1.0f}});
    // The middle of the first segment. Both its slopes are flat, so it gives half of 0.5, and 8 *
    // 0.25 = 2.
    Step(0.1f);
    EXPECT_NEAR(value, 2.0f, 1e-5);
    Step(0.1f);
    EXPECT_NEAR(value, 4.0f, 1e-5);
    Step(0.8f);
    EXPECT_EQ(value, 8.0f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float at;
    float expected;
};
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenLoops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, ValueAtTime) {
    const LoopCase& c = GetParam();
    int completed = 0;
    // The tween runs from 0 to 1 in 1 s per loop, so the expected value equals the position inside
    // the loop, mirrored on the way back.
    Move(1.0f, 1.0f).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
    Step(c.at);
    EXPECT_NEAR(value, c.expected, 1e-5);
    // Far past the end of any finite case. OnComplete must have run once even where `at` was
    // already the end, and not at all for an endless tween.
    Step(100.0f);
    EXPECT_EQ(completed, c.loops < 0 ? 0 : 1);
}

// A yoyo runs backwards in its odd loops, counting from 0: at 7.25 s loop 7 is a quarter done, so
// the value is 1 - 0.25 = 0.75. With an even number of loops it ends where it began.
INSTANTIATE_TEST_SUITE_P(Loops, TweenLoops,
                         ::testing::Values(LoopCase{"RestartSecondLoop", LoopType::Restart, 3, 1.25f, 0.25f},
                                           LoopCase{"YoyoComingBack", LoopType::Yoyo, 3, 1.25f, 0.75f},
                                           LoopCase{"YoyoThirdLoopGoesOutAgain", LoopType::Yoyo, 3, 2.25f,
                                                    0.25f},
                                           LoopCase{"YoyoEvenLoopsEndAtStart", LoopType::Yoyo, 2, 2.0f, 0.0f},
                                           LoopCase{"RestartEndsAtEnd", LoopType::Restart, 2, 2.0f, 1.0f},
                                           LoopCase{"EndlessYoyo", LoopType::Yoyo, -1, 7.25f, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, PunchOscillatesDecaysAndEndsExactlyAtStart) {
    value = 1.0f;
    TweenHandle punch =
        tweens.Punch<float>([this] { return value; }, [this](float v) { value = v; }, 0.5f, 1.0f);
    std::vector<float> samples;
    // Runs until the tween ends by itself, so the last sample is the value it leaves behind.
    while (punch.IsActive()) {
        Step(0.01f);
        samples.push_back(value);
    }
    // Largest distance from the start value 1 within samples [from, to), on either side.
    auto peak = [&](size_t from, size_t to) {
        float m = 0.0f;
        for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(samples[i] - 1.0f));
        return m;
    };
    // Full strength would reach 1.5, so the first swing must get past 80% of it, and the swing
    // back must go more than 0.3 below the start.
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1.4f);  // first swing near full strength
    EXPECT_LT(*std::min_element(samples.begin(), samples.end()), 0.7f);  // swings back past the start
    // Stops the test here if there are too few samples, because peak(75, 99) would otherwise index
    // past the end of the vector.
    ASSERT_GE(samples.size(), 100u);
    EXPECT_LT(peak(75, 99), peak(0, 25) * 0.5f);
    EXPECT_EQ(samples.back(), 1.0f);
}

TEST_F(TweenTest, PunchWithoutElasticityStaysOnTheStrengthSide) {
    glm::vec3 scale{1.0f};
    tweens.Punch<glm::vec3>([&] { return scale; }, [&](glm::vec3 s) { scale = s; }, glm::vec3(0.3f), 0.5f, 6,
                            0.0f);
    for (int i = 0; i < 50; ++i) {
        Step(0.01f);
        // With elasticity 0 the swing may fall back to the start but not cross it. Checking each
        // of the 50 frames would catch even a short dip below 1.
        EXPECT_GE(scale.x, 1.0f);
    }
    EXPECT_EQ(scale, glm::vec3(1.0f));
}

TEST_F(TweenTest, JumpLandsExactlyAndPeaksNearJumpPower) {
    glm::vec3 coin{0.3f, 0.0f, -1.7f};
    const glm::vec3 counter{4.1f, 0.0f, 2.9f};
    TweenHandle jump =
        tweens.Jump<glm::vec3>([&] { return coin; }, [&](glm::vec3 p) { coin = p; }, counter, 2.0f, 2, 1.0f)
            .SetEase(Ease::Linear);
    float highest = 0.0f;
    // Two hops in 1 s put the landing between them at 0.5 s, where the height should be back near
    // 0.
    Step(0.5f);
    const float atLanding = coin.y;  // half way: between the two hops
    while (jump.IsActive()) {
        Step(0.01f);
        // Follows the second hop only, whose top lies near 0.75 s. Steps of 0.01 s may miss the
        // exact top, hence the tolerance on 2.0.
        highest = std::max(highest, coin.y);
    }
    EXPECT_NEAR(highest, 2.0f, 0.01f);
    EXPECT_NEAR(atLanding, 0.0f, 1e-3);
    // Exact in all components, although values such as 4.1 and 2.9 have no exact binary form.
    EXPECT_EQ(coin, counter);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndSkipsOnComplete) {
    int completed = 0, killed = 0;
    TweenHandle h = Move(10.0f, 1.0f).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Step(0.3f);
    h.Kill();
    // A second Kill on a dead handle must not run OnKill again, which `killed` = 1 confirms.
    h.Kill();
    Step(1.0f);
    EXPECT_NEAR(value, 3.0f, 1e-5);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, CompletingJumpsToTheEndOfTheLastLoopAndCallsBackOnce) {
    int started = 0, completed = 0, killed = 0;
    TweenHandle h = Move(10.0f, 1.0f)
                        .SetLoops(3, LoopType::Yoyo)
                        .SetDelay(5.0f)
                        .OnStart([&] { ++started; })
                        .OnComplete([&] { ++completed; })
                        .OnKill([&] { ++killed; });
    Step(0.1f);  // still delayed: completing must start it first
    h.Complete();
    h.Complete();
    // Three yoyo loops go out, back and out, so the last one ends at 10. Two loops would have
    // ended at the start value.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    TweenHandle h = Move(1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    // An endless tween has no total length, so Duration reports infinity.
    EXPECT_TRUE(std::isinf(h.Duration()));
    // 1.5 s is half way through the second loop, which runs back to 0, so completing ends at 0 and
    // not at the tween's end value 1.
    Step(1.5f);  // on the way back
    h.Complete();
    EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, KillByIdStringIdAndTarget) {
    Object pin("pin");
    int completed = 0;
    auto make = [&] { return Move(1.0f, 1.0f).OnComplete([&] { ++completed; }); };
    make().SetId(7);
    make().SetId(7);
    make().SetId("highlight");
    // The temporary string is gone after this statement, so the tween needs its own copy of the
    // id. The Kill below passes a separate literal, which has to match by content.
    make().SetId(std::string("a-string-id-longer-than-the-small-buffer"));
    make().SetTarget(pin.Id());
    TweenHandle other = make().SetId(8);

    // Kill returns how many tweens it ended: both with id 7, but not the one with id 8.
    EXPECT_EQ(tweens.Kill(7), 2);
    EXPECT_EQ(tweens.Kill("highlight"), 1);
    EXPECT_EQ(tweens.Kill("a-string-id-longer-than-the-small-buffer", true), 1);
    EXPECT_EQ(tweens.KillTarget(pin.Id(), true), 1);
    EXPECT_EQ(tweens.Kill("nobody"), 0);
    // The long string id and the target were killed with completion, the others without, so two
    // callbacks ran.
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 1);
    EXPECT_EQ(tweens.KillAll(), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, ScaledTweensStandStillAtTimeScaleZeroRealTimeOnesRun) {
    float fade = 0.0f;
    Move(1.0f, 1.0f);
    tweens.To<float>([&] { return fade; }, [&](float v) { fade = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // No game time passes here, so only the tween on real time moves, 0.5 s in two updates. The
    // later Update(0.5f, 0.0f) turns this round.
    tweens.Update(0.0f, 0.25f);
    tweens.Update(0.0f, 0.25f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_NEAR(fade, 0.5f, 1e-6);
    tweens.Update(0.5f, 0.0f);
    EXPECT_NEAR(value, 0.5f, 1e-6);
    EXPECT_NEAR(fade, 0.5f, 1e-6);
}

TEST_F(TweenTest, TimeScaleItselfTweenedToZeroOnRealTime) {
    // The pause panel: time scale eased to 0 over 0.3 real seconds while game time slows down.
    float timeScale = 1.0f;
    float gameClock = 0.0f;
    // Real time is essential: on game time the tween would slow its own clock as the scale falls
    // and creep towards 0 without arriving.
    tweens.To<float>([&] { return timeScale; }, [&](float v) { timeScale = v; }, 0.0f, 0.3f).SetUpdate(true);
    for (int i = 0; i < 30; ++i) {
        const float real = 0.016f;
        // Uses the scale left by the previous frame, the same value that Update gets. The 30
        // frames make 0.48 s of real time, enough for the 0.3 s tween to finish.
        gameClock += real * timeScale;
        tweens.Update(real * timeScale, real);
    }
    EXPECT_EQ(timeScale, 0.0f);
    EXPECT_LT(gameClock, 0.3f);
}

TEST_F(TweenTest, DestroyedTargetIsDroppedWithoutAnyCall) {
    auto pin = std::make_unique<Object>("pin");
    int reads = 0, calls = 0;
    TweenHandle h = tweens
                        .To<float>(
                            [&] {
                                ++reads;
                                return value;
                            },
                            [&](float v) {
                                value = v;
                                ++writes;
                            },
                            1.0f, 1.0f)
                        .SetTarget(pin->Id())
                        .OnUpdate([&] { ++calls; })
                        .OnComplete([&] { ++calls; })
                        .OnKill([&] { ++calls; });
    // Covers a target that dies while its tween is still waiting in the delay and has not read a
    // start value.
    TweenHandle delayed = Move(1.0f, 1.0f).SetDelay(0.5f).SetTarget(pin->Id()).OnKill([&] { ++calls; });
    Step(0.1f);
    // The start value is read once, in the first update, and not again on later frames.
    ASSERT_EQ(reads, 1);
    const int writesBefore = writes;
    const int callsBefore = calls;
    pin.reset();
    Step(0.1f);
    // The target is gone, so Complete must not write the end value or run a callback.
    h.Complete();
    Step(2.0f);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_EQ(calls, callsBefore);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(delayed.IsActive());
}

TEST_F(TweenTest, KillingItselfFromOnUpdateStopsAtOnce) {
    int completed = 0, killed = 0, updates = 0;
    // Declared first because OnUpdate captures it by reference; the assignment is done before the
    // first Step can run the callback.
    TweenHandle h;
    h = Move(1.0f, 1.0f)
            .OnUpdate([&] {
                if (++updates == 3) h.Kill();
            })
            .OnComplete([&] { ++completed; })
            .OnKill([&] { ++killed; });
    Step(0.1f, 10);
    // Ten frames were stepped, so a tween that outlived its own Kill would show more than 3
    // updates and writes.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, CompletingItselfFromOnUpdateCompletesOnce) {
    int completed = 0, killed = 0;
    TweenHandle h;
    // Completion is asked for again from inside completion: OnUpdate calls Complete, whose
    // OnComplete calls Kill(true). Both counters must still end at 1.
    h = Move(1.0f, 1.0f).OnUpdate([&] { h.Complete(); }).OnComplete([&] {
        ++completed;
        h.Kill(true);
    });
    h.OnKill([&] { ++killed; });
    Step(0.1f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, CallbacksMayKillOthersKillAllAndCreateTweens) {
    float other = 0.0f;
    int otherWrites = 0, chained = 0;
    TweenHandle victim;
    Move(1.0f, 0.1f).OnComplete([&] {
        // This tween was created before `victim` and is advanced first, so the kill lands before
        // the victim's first write and `otherWrites` stays 0.
        victim.Kill();
        // A follow-up tween created mid-update first moves on the next frame.
        tweens.To<float>([&] { return value; },
                         [&](float v) {
                             value = v;
                             ++chained;
                         },
                         5.0f, 1.0f);
    });
    victim = tweens.To<float>([&] { return other; },
                              [&](float v) {
                                  other = v;
                                  ++otherWrites;
                              },
                              1.0f, 1.0f);
    Step(0.1f);
    EXPECT_EQ(otherWrites, 0);
    EXPECT_EQ(chained, 0);
    // The first tween has completed and the victim is dead, which leaves the follow-up tween.
    EXPECT_EQ(tweens.ActiveCount(), 1);
    Step(0.1f);
    EXPECT_EQ(chained, 1);

    // KillAll from inside an update, with completion, while other tweens are still to be advanced.
    int completions = 0;
    for (int i = 0; i < 4; ++i) Move(9.0f, 1.0f).OnComplete([&] { ++completions; });
    // Created last, so the four others have been advanced in this frame when it ends everything,
    // itself and the follow-up tween included.
    Move(1.0f, 1.0f).OnUpdate([&] { tweens.KillAll(true); });
    Step(0.1f);
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // One more update after the manager was emptied from inside its own loop.
    Step(0.1f);
}

TEST_F(TweenTest, DeadHandlesDoNothingEvenAfterTheirSlotIsReused) {
    // A default handle belongs to no tween; calls on it do nothing and its queries return false
    // and 0.
    TweenHandle none;
    none.Kill(true);
    none.Pause();
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Duration(), 0.0f);

    TweenHandle old = Move(1.0f, 0.1f);
    Step(0.2f);
    EXPECT_FALSE(old.IsActive());
    TweenHandle fresh = Move(2.0f, 1.0f);  // takes the recycled record
    // These go through the stale handle. If they reached the new tween, the kill or pause would
    // stop it, the 9 s delay would keep it from arriving at 2, and the callback would fail the
    // test.
    old.Kill();
    old.Pause();
    old.SetDelay(9.0f).OnComplete([] { FAIL(); });
    EXPECT_TRUE(fresh.IsPlaying());
    Step(1.0f);
    EXPECT_EQ(value, 2.0f);
}

TEST_F(TweenTest, PausePlayElapsedDuration) {
    TweenHandle h = Move(1.0f, 2.0f).SetLoops(2).SetDelay(1.0f);
    // Two loops of 2 s. The delay of 1 s is not part of Duration, nor of Elapsed: 1.5 s of
    // stepping gives 0.5.
    EXPECT_EQ(h.Duration(), 4.0f);
    Step(1.5f);
    EXPECT_NEAR(h.Elapsed(), 0.5f, 1e-6);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsActive());
    // Time that passes during a pause is lost to the tween. It still stands at 0.25 afterwards,
    // and half a second after Play it reaches 0.5.
    Step(10.0f);
    EXPECT_NEAR(value, 0.25f, 1e-6);
    h.Play();
    Step(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-6);
}

TEST(TweenHandleOwner, HandleReadsEmptyOnceItsManagerIsGone) {
    ObjectRegistry registry;
    // This test does without the fixture, so it installs its own registry and keeps the former one
    // to put back at the end.
    ObjectRegistry* previous = SetCurrentRegistry(&registry);
    float value = 0.0f;
    TweenHandle kept;
    {
        // The inner scope destroys the manager while its tween is still running and `kept` still
        // refers to it.
        TweenManager tweens(&registry);
        kept = tweens.To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
        EXPECT_TRUE(kept.IsActive());
    }
    // A new manager may take the same place in memory; the old handle still names the gone one.
    TweenManager other(&registry);
    // Gives the new manager a live tween that a wrongly matched old handle could kill; the count
    // of 1 below shows that it was left alone.
    other.To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(kept.Duration(), 0.0f);
    kept.Kill(true);  // does nothing
    kept.Pause();
    EXPECT_EQ(other.ActiveCount(), 1);
    // The registry is a local object, so the current-registry pointer must not be left on it when
    // the test returns.
    SetCurrentRegistry(previous);
}

}  // namespace
}  // namespace Engine::Testing
