#include <algorithm>
#include <numeric>

#include "engine/physics/physics_system.h"
#include "engine/physics/shape_colliders.h"
#include "game/util/list_extension.h"
#include "game/util/rigidbody_extension.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Extensions::ComponentExtension;
using Corvanta::Extensions::LayerMaskExtension;
using Corvanta::Extensions::ListExtension;

namespace {

class Lists : public ::testing::Test {
protected:
    SessionApp app{QuietConfig()};
};

TEST_F(Lists, ShuffleOfEmptyOrOneEntryListReturnsItUnchangedWithoutDrawing) {
    std::vector<int> empty, one{42};
    EXPECT_EQ(&ListExtension::Shuffle(empty), &empty);
    EXPECT_EQ(&ListExtension::Shuffle(one), &one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, (std::vector<int>{42}));
    Engine::Random untouched(QuietConfig().seed);
    EXPECT_EQ(app.Rng().NextU32(), untouched.NextU32());
}

TEST_F(Lists, ShuffleSwapsFromTheEndWithDrawsFromTheSharedGenerator) {
    std::vector<int> list(8);
    std::iota(list.begin(), list.end(), 2);
    std::vector<int> expected = list;
    Engine::Random replay(QuietConfig().seed);
    for (int k = static_cast<int>(expected.size()); k >= 2; --k)
        std::swap(expected[static_cast<size_t>(k - 1)], expected[static_cast<size_t>(replay.Range(0, k))]);

    ListExtension::Shuffle(list);
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(
        std::is_permutation(list.begin(), list.end(), std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}.begin()));
}

TEST_F(Lists, SwapExchangesTwoEntries) {
    std::vector<std::string> list{"a", "b", "c"};
    ListExtension::Swap(list, 0, 2);
    EXPECT_EQ(list, (std::vector<std::string>{"c", "b", "a"}));
    ListExtension::Swap(list, 1, 1);
    EXPECT_EQ(list, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(Lists, HXRemoveTakesOnlyTheFirstOccurrenceAndReturnsTheValue) {
    std::vector<int> list{1, 2, 3, 2};
    EXPECT_EQ(ListExtension::HX_Remove(list, 2), 2);
    EXPECT_EQ(list, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(ListExtension::HX_Remove(list, 9), 9);
    EXPECT_EQ(list, (std::vector<int>{1, 3, 2}));
}

struct MaskCase {
    uint32_t mask;
    int layer;
    bool contains;
};
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << "mask " << c.mask << ", layer " << c.layer;
}

class LayerMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(LayerMasks, ContainsTestsTheLayerBitModulo32) {
    EXPECT_EQ(LayerMaskExtension::Contains(GetParam().mask, GetParam().layer), GetParam().contains)
        << "mask " << GetParam().mask << " layer " << GetParam().layer;
}

INSTANTIATE_TEST_SUITE_P(Bits, LayerMasks,
                         ::testing::Values(MaskCase{0b10u, 1, true}, MaskCase{0b10u, 33, true},
                                           MaskCase{0b01u, 33, false}, MaskCase{0b01u, 0, true},
                                           MaskCase{0b01u, 32, true}, MaskCase{1u << 31, 31, true},
                                           MaskCase{1u << 31, 63, true}, MaskCase{0xFFFFFFFEu, 64, false}));

class Marker : public Engine::Component {};

TEST_F(Lists, ComponentsInChildrenWithoutParentLeaveOutTheFirstFound) {
    app.Scenes().Register("Level", "", [](Engine::Scene&) {});
    auto& scene = app.Scenes().LoadScene("Level");
    auto& root = scene.CreateObject("root");
    auto& a = root.AddChild("a");
    auto& a1 = a.AddChild("a1");
    auto& b = root.AddChild("b");
    auto& off = root.AddChild("off");
    auto& rootMarker = root.AddComponent<Marker>();
    auto& aMarker = a1.AddComponent<Marker>();
    auto& bMarker = b.AddComponent<Marker>();
    off.AddComponent<Marker>();
    off.SetActive(false);

    EXPECT_EQ(ComponentExtension::GetComponentsInChildrensWithoutParent<Marker>(rootMarker),
              (std::vector<Marker*>{&aMarker, &bMarker}));
    // Without a Marker of its own, the first one below is left out.
    auto& probe = a.AddComponent<ProbeComponent>();
    (void)a;
    EXPECT_EQ(ComponentExtension::GetComponentsInChildrensWithoutParent<Marker>(probe),
              std::vector<Marker*>{});
}

}  // namespace

TEST(RigidbodyExtensionTest, RandomValuesHaveAMagnitudeInRangeAndASignDrawnAfterIt) {
    Engine::Application app{QuietConfig()};
    Engine::Random twin(QuietConfig().seed);
    int negative = 0;
    for (int i = 0; i < 200; ++i) {
        const float value = Corvanta::Extensions::RigidbodyExtension::GetRandomValue(2.0f, 3.0f);
        const float magnitude = twin.Range(2.0f, 3.0f);
        const bool minus = twin.Range(0, 2) == 0;
        ASSERT_FLOAT_EQ(value, minus ? -magnitude : magnitude) << "draw " << i;
        negative += minus;
    }
    EXPECT_GT(negative, 60);
    EXPECT_LT(negative, 140);
}

TEST(RigidbodyExtensionTest, RandomDashPushesTheBodyWithThreeDrawsInAxisOrder) {
    Engine::Application app{QuietConfig()};
    app.AddSystem(std::make_unique<Engine::PhysicsSystem>(app));
    app.Scenes().Register("Level", "", [](Engine::Scene&) {});
    Engine::Scene& scene = app.Scenes().LoadScene("Level");
    Engine::GameObject& crate = scene.CreateObject("Crate");
    auto& body = crate.AddComponent<Engine::Rigidbody>();
    body.useGravity = false;
    body.mass = 2.0f;
    crate.AddComponent<Engine::BoxCollider>();
    app.Step(0.02);  // the body joins the world

    Engine::Random twin(QuietConfig().seed);
    glm::vec3 expected;
    for (int axis = 0; axis < 3; ++axis) {
        const float magnitude = twin.Range(10.0f, 20.0f);
        expected[axis] = twin.Range(0, 2) == 0 ? -magnitude : magnitude;
    }
    Corvanta::Extensions::RigidbodyExtension::RandomDash(body, 10.0f, 20.0f);
    app.Step(0.02);  // one physics step: v = F / m * dt
    const glm::vec3 v = body.Velocity();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(v[axis], expected[axis] / 2.0f * 0.02f, 1e-4f) << axis;
}
