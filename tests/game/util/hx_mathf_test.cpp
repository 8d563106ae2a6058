#include "game/util/hx_mathf.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Utility::HXMathf;
using Corvanta::Utility::HXVector2Int;

namespace {

struct RemapCase {
    float value, x1, y1, x2, y2, expected;
};
void PrintTo(const RemapCase& c, std::ostream* os) {
    *os << "remap " << c.value << " from " << c.x1 << ".." << c.y1 << " to " << c.x2 << ".." << c.y2;
}

class Remap : public ::testing::TestWithParam<RemapCase> {};

TEST_P(Remap, MapsTheRangeClampedToItsEnds) {
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ(HXMathf::Remap(c.value, c.x1, c.y1, c.x2, c.y2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Remap,
                         ::testing::Values(RemapCase{5, 0, 10, 100, 200, 150},
                                           RemapCase{-3, 0, 10, 100, 200, 100},
                                           RemapCase{13, 0, 10, 100, 200, 200}, RemapCase{7, 4, 4, 1, 2, 1},
                                           RemapCase{2.5f, 10, 0, 0, 1, 0.75f},
                                           RemapCase{0, 0, 10, 5, -5, 5}));

class Closest : public ::testing::Test {
protected:
    Engine::GameObject& At(glm::vec3 position) {
        auto& object = app.Scenes().ActiveScene()->CreateObject("p");
        object.GetTransform().SetPosition(position);
        return object;
    }
    void SetUp() override {
        app.Scenes().Register("Level", "", [](Engine::Scene&) {});
        app.Scenes().LoadScene("Level");
    }
    SessionApp app{QuietConfig()};
};

TEST_F(Closest, EarliestAmongEqualDistancesWinsAndAStrictlyCloserLaterOneReplacesIt) {
    auto& left = At({-2, 0, 0}).AddComponent<ProbeComponent>();
    auto& right = At({2, 0, 0}).AddComponent<ProbeComponent>();
    auto& near = At({0, 1.5f, 0}).AddComponent<ProbeComponent>();
    EXPECT_EQ(HXMathf::FindClosest(glm::vec3(0), std::vector<ProbeComponent*>{&left, &right}), &left);
    EXPECT_EQ(HXMathf::FindClosest(glm::vec3(0), std::vector<ProbeComponent*>{&right, &left}), &right);
    EXPECT_EQ(HXMathf::FindClosest(glm::vec3(0), std::vector<ProbeComponent*>{&left, &right, &near}), &near);
}

TEST(HXVector2Int, ConversionFromFloatsTruncatesTowardsZero) {
    EXPECT_EQ(HXVector2Int(glm::vec2(-1.7f, 2.9f)), HXVector2Int(-1, 2));
    HXVector2Int v(3, -4);
    EXPECT_EQ(v.GetVector2(), glm::vec2(3.0f, -4.0f));
    v.SetFromVector2({-0.5f, 7.99f});
    EXPECT_EQ(v, HXVector2Int(0, 7));
    v.Add({5, -2});
    EXPECT_EQ(v, HXVector2Int(5, 5));
}

}  // namespace
