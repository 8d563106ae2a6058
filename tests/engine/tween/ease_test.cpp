// Every ease against its closed form at the middle, and pinned ends.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace Engine::Testing {
namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    double atHalf;
};
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

const double kSqrtHalf = std::sqrt(0.5);
const double kBack = 1.70158;

const EaseCase kCases[] = {
    {"Linear", Ease::Linear, 0.5},
    {"InSine", Ease::InSine, 1.0 - kSqrtHalf},
    {"OutSine", Ease::OutSine, kSqrtHalf},
    {"InOutSine", Ease::InOutSine, 0.5},
    {"InQuad", Ease::InQuad, 0.25},
    {"OutQuad", Ease::OutQuad, 0.75},
    {"InOutQuad", Ease::InOutQuad, 0.5},
    {"InCubic", Ease::InCubic, 0.125},
    {"OutCubic", Ease::OutCubic, 0.875},
    {"InOutCubic", Ease::InOutCubic, 0.5},
    {"InQuart", Ease::InQuart, 0.0625},
    {"OutQuart", Ease::OutQuart, 0.9375},
    {"InOutQuart", Ease::InOutQuart, 0.5},
    {"InQuint", Ease::InQuint, 0.03125},
    {"OutQuint", Ease::OutQuint, 0.96875},
    {"InOutQuint", Ease::InOutQuint, 0.5},
    {"InExpo", Ease::InExpo, std::pow(2.0, -5.0)},
    {"OutExpo", Ease::OutExpo, 1.0 - std::pow(2.0, -5.0)},
    {"InOutExpo", Ease::InOutExpo, 0.5},
    {"InCirc", Ease::InCirc, 1.0 - std::sqrt(0.75)},
    {"OutCirc", Ease::OutCirc, std::sqrt(0.75)},
    {"InOutCirc", Ease::InOutCirc, 0.5},
    {"InBack", Ease::InBack, (kBack + 1.0) / 8.0 - kBack / 4.0},
    {"OutBack", Ease::OutBack, 1.0 - (kBack + 1.0) / 8.0 + kBack / 4.0},
    {"InOutBack", Ease::InOutBack, 0.5},
    // Elastic at 0.5: 2^-5 times a sine that lands on ±1/2 there (period 0.3).
    {"InElastic", Ease::InElastic, -1.0 / 64.0},
    {"OutElastic", Ease::OutElastic, 1.0 + 1.0 / 64.0},
    {"InOutElastic", Ease::InOutElastic, 0.5},
    {"InBounce", Ease::InBounce, 1.0 - 0.765625},
    {"OutBounce", Ease::OutBounce, 0.765625},
    {"InOutBounce", Ease::InOutBounce, 0.5},
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, PinnedEndsAndClosedFormMiddle) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-5);
    // Out of range progress clamps instead of extrapolating.
    EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(c.ease, 2.0f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(AllEases, EaseTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ease, InOutIsSymmetricAroundTheMiddle) {
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutExpo, Ease::InOutCirc,
                   Ease::InOutBack, Ease::InOutBounce}) {
        for (float t : {0.1f, 0.25f, 0.4f})
            EXPECT_NEAR(EvaluateEase(e, t) + EvaluateEase(e, 1.0f - t), 1.0f, 1e-5)
                << static_cast<int>(e) << " t=" << t;
    }
}

TEST(Ease, BackOvershootIsSettable) {
    // Without overshoot InBack is a plain cubic; a larger one dips further below 0.
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.3f, 0.0f), 0.027f, 1e-6);
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f, 3.0f), EvaluateEase(Ease::InBack, 0.3f));
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f, 3.0f), EvaluateEase(Ease::OutBack, 0.7f));
}

TEST(Ease, DefaultIsOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(AnimationCurve, HermiteBetweenKeysAndHoldsOutside) {
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 2.0f, 4.0f, 10.0f);
    EXPECT_NEAR(line.Evaluate(1.0f), 4.0f, 1e-5);
    EXPECT_NEAR(line.Evaluate(3.0f), 8.0f, 1e-5);
    EXPECT_EQ(line.Evaluate(-1.0f), 2.0f);
    EXPECT_EQ(line.Evaluate(9.0f), 10.0f);

    // Flat tangents: smoothstep between the keys, passing exactly through them.
    const AnimationCurve s = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_NEAR(s.Evaluate(1.0f), 0.5f, 1e-6);
    EXPECT_NEAR(s.Evaluate(0.5f), 3 * 0.0625f - 2 * 0.015625f, 1e-6);
    EXPECT_LT(s.Evaluate(0.01f), 0.001f);
}

TEST(AnimationCurve, KeysAreSortedAndTangentsScaleWithSegmentLength) {
    // A bump: up with slope 2 from the first key, back down to the last one.
    AnimationCurve c{{2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 2.0f}};
    c.AddKey({1.0f, 1.0f, 0.0f, 0.0f});
    ASSERT_EQ(c.Keys().size(), 3u);
    EXPECT_EQ(c.Keys()[0].time, 0.0f);
    EXPECT_EQ(c.Keys()[2].time, 2.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 1.0f);
    // Slope 2 at t=0 over a 1 s segment: h10 * 1 * 2 + h01 * 1 at s=0.25.
    const float s = 0.25f;
    const float expected = (s * s * s - 2 * s * s + s) * 2.0f + (-2 * s * s * s + 3 * s * s);
    EXPECT_NEAR(c.Evaluate(0.25f), expected, 1e-6);
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.3f), 0.0f);
}

}  // namespace
}  // namespace Engine::Testing
