// Sockets take in pins of their shape however they arrive, once, and pay for them.

#include "tests/game/gameplay/play_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/audio_manager.h"
#include "game/pool/pooling_manager.h"

namespace GameplayTest {
namespace {

using Engine::Haptics;
using Socketfall::PlugData;

// Just in front of the cube socket at (-0.9, 0), inside its trigger.
constexpr glm::vec3 kInCubeSocket{-0.9f, 0.0f, -0.5f};

class SocketTest : public PlayTest {
protected:
    DetectionPoint& Socket(ShapeType shape) {
        for (DetectionPoint* s : Sockets())
            if (s->_requiredType == shape) return *s;
        throw std::logic_error("no such socket");
    }
    PlugMover& Plug(size_t index) { return *Plugs().at(index); }
    static bool Free(PlugMover& plug) {
        return plug.GetComponent<Engine::Collider>()->Enabled() &&
               !plug.GetGameObject().GetComponentInParent<DetectionPoint>();
    }
};

TEST_F(SocketTest, APinThatFallsInIsSeatedPaysTenCoinsOneSecondAfterSettlingAndRaisesCheckPinsOnce) {
    // Dropped from above the socket: nobody drags it.
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {{ShapeType::Cube, {-0.9f, 0.75f, -0.5f}}, OnShelf(ShapeType::Circle, 0.4f)}));
    DetectionPoint& socket = Socket(ShapeType::Cube);
    int frames = 0;
    while (!socket.closed && frames++ < 400) Step();
    ASSERT_TRUE(socket.closed);
    PlugMover& pin = *socket.activePin->GetComponent<PlugMover>();
    EXPECT_EQ(pin.GetGameObject().Parent(), &socket.GetGameObject());
    EXPECT_TRUE(pin.GetComponent<Engine::Rigidbody>()->IsKinematic());
    EXPECT_FALSE(pin.GetComponent<Engine::Collider>()->Enabled());
    EXPECT_EQ(raised[EventTypes::CheckPins], 0) << "CheckPins waits for both moves";

    StepSeconds(0.5);
    EXPECT_EQ(raised[EventTypes::CheckPins], 1);
    EXPECT_EQ(Haptics().Count(Haptics::Pulse::Success), 1u);
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::Put), 1);
    EXPECT_GE(raised[EventTypes::CurrencySpent], 1) << "the zero spend refreshes the buttons";
    EXPECT_NEAR(glm::distance(pin.GetTransform().Position(), socket.downPos->GetTransform().Position()), 0.0f,
                1e-4f);
    EXPECT_EQ(Coins(), 0) << "coins are credited when the coin arrives";
    StepSeconds(0.9);
    EXPECT_EQ(Coins(), 0);
    StepSeconds(0.2);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(raised[EventTypes::CheckPins], 1);
}

TEST_F(SocketTest, OfTwoPinsEnteringInOneStepTheFirstIsSeatedAndTheOtherStaysFree) {
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {{ShapeType::Cube, kInCubeSocket + glm::vec3(-0.12f, 0, 0)},
                    {ShapeType::Cube, kInCubeSocket + glm::vec3(0.12f, 0, 0)},
                    OnShelf(ShapeType::Circle, 0.4f)}));
    Step(2);
    DetectionPoint& socket = Socket(ShapeType::Cube);
    ASSERT_TRUE(socket.closed);
    int free = 0;
    for (PlugMover* plug : Plugs())
        if (plug->GetComponent<PlugStylecontroller>()->_selectedShape == ShapeType::Cube)
            free += Free(*plug) ? 1 : 0;
    EXPECT_EQ(free, 1);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::CheckPins], 1);
    EXPECT_EQ(Haptics().Count(Haptics::Pulse::Failure), 0u);
}

// Two sockets of one shape side by side: a plug let go between them overlaps
// both triggers in the same step, yet only one of them may take it.
TEST_F(SocketTest, APinBetweenTwoSocketsOfItsShapeIsTakenByOneOfThemOnly) {
    Start(OneStage({{ShapeType::Cube, {-0.4f, 0.0f}},
                    {ShapeType::Cube, {0.4f, 0.0f}},
                    {ShapeType::Circle, {1.3f, 0.0f}}},
                   {{ShapeType::Cube, {0.0f, 0.0f, -0.5f}},
                    OnShelf(ShapeType::Cube, 0.0f),
                    OnShelf(ShapeType::Circle, 0.84f)}));
    Step(2);
    int taken = 0;
    for (DetectionPoint* socket : Sockets()) taken += socket->closed ? 1 : 0;
    ASSERT_EQ(taken, 1) << "one plug closes one socket";
    StepSeconds(1.5);
    for (DetectionPoint* socket : Sockets())
        if (socket->closed) {
            EXPECT_EQ(socket->activePin->Parent(), &socket->GetGameObject())
                << "the pin sits in the socket that took it";
        }
    EXPECT_EQ(raised[EventTypes::CheckPins], 1);
    EXPECT_EQ(raised[EventTypes::StageDropped], 0) << "the other cube socket still waits for its plug";
}

TEST_F(SocketTest, AWrongShapeBuzzesOncePerEntryAndCanBeTakenOutAndPutBackIn) {
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}}, {{ShapeType::Circle, kInCubeSocket}}));
    Step(2);
    EXPECT_EQ(Haptics().Count(Haptics::Pulse::Failure), 1u);
    EXPECT_FALSE(Socket(ShapeType::Cube).closed);
    PlugMover& plug = Plug(0);
    EXPECT_TRUE(Free(plug));

    WaitForIris();
    const glm::vec2 at = ScreenPoint(plug);
    Drag(at, at - glm::vec2(0.0f, 160.0f));
    EXPECT_EQ(Haptics().Count(Haptics::Pulse::Failure), 1u);
    Drag(ScreenPoint(plug), ScreenPoint(Socket(ShapeType::Cube)));
    EXPECT_EQ(Haptics().Count(Haptics::Pulse::Failure), 2u);
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::WrongShape), 2);
    EXPECT_FALSE(Socket(ShapeType::Cube).closed);
    EXPECT_TRUE(Free(plug));
}

TEST_F(SocketTest, AClosedSocketIgnoresALaterPinOfItsShape) {
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {{ShapeType::Cube, kInCubeSocket},
                    OnShelf(ShapeType::Cube, -0.4f),
                    OnShelf(ShapeType::Circle, 0.4f)}));
    Step(2);
    DetectionPoint& socket = Socket(ShapeType::Cube);
    ASSERT_TRUE(socket.closed);
    Engine::GameObject* seated = socket.activePin.Get();
    StepSeconds(1.0);
    WaitForIris();
    PlugMover* spare = nullptr;
    for (PlugMover* plug : Plugs())
        if (&plug->GetGameObject() != seated &&
            plug->GetComponent<PlugStylecontroller>()->_selectedShape == ShapeType::Cube)
            spare = plug;
    ASSERT_NE(spare, nullptr);
    Drag(ScreenPoint(*spare), ScreenPoint(socket));
    EXPECT_EQ(socket.activePin.Get(), seated);
    EXPECT_TRUE(Free(*spare));
    EXPECT_EQ(Haptics().Count(Haptics::Pulse::Failure), 0u);
    EXPECT_EQ(raised[EventTypes::CheckPins], 1);
}

// Each look carries its shape's collider at the pin's pose, but the pin's own
// hull is what the shelf, other pins and sockets meet: the step computes no
// pair for a look, and a pin on a look-less shelf is no different.
TEST_F(SocketTest, APinsLookCarriesAColliderButTheStepComputesNoPairForIt) {
    Start(OneStage(
        {{ShapeType::Cube, {-0.9f, 0.0f}}},
        {OnShelf(ShapeType::Cube, -0.4f), OnShelf(ShapeType::Star, 0.3f), OnShelf(ShapeType::Plus, 1.0f)}));
    StepSeconds(0.5);
    std::vector<Engine::MeshCollider*> looks;
    for (PlugMover* plug : Plugs())
        for (const PlugStylecontroller::StyleData& style : plug->GetComponent<PlugStylecontroller>()->Styles)
            if (style.ShapeObject->ActiveSelf())
                looks.push_back(style.ShapeObject->GetComponent<Engine::MeshCollider>());
    ASSERT_EQ(looks.size(), 3u);
    for (Engine::MeshCollider* look : looks) {
        ASSERT_NE(look, nullptr);
        EXPECT_TRUE(look->IsActiveAndEnabled());
        EXPECT_FALSE(look->Body().IsNone());
    }
    const Engine::PhysicsWorld& world = app->System<Engine::PhysicsSystem>().World();
    const Engine::PhysicsWorld::PairCounts withLooks = world.LastStepPairs();
    for (Engine::MeshCollider* look : looks) look->SetEnabled(false);
    Step(2);
    const Engine::PhysicsWorld::PairCounts withoutLooks = world.LastStepPairs();
    EXPECT_GT(withLooks.overlapping, withoutLooks.overlapping)
        << "the looks lie on the shelf beside other pins";
    EXPECT_EQ(withLooks.computed, withoutLooks.computed);
}

// The seat move follows its socket: a stage that slides, or drops because its other
// socket settled first, carries the pin being seated, which ends in its seat.
struct MovingSeatCase {
    const char* name;
    std::vector<PlugData> plugs;
    Socketfall::MotionData motion;
};
void PrintTo(const MovingSeatCase& c, std::ostream* os) {
    *os << c.name;
}

Socketfall::MotionData Slide() {
    Socketfall::MotionData slide;
    slide.kind = Socketfall::MotionData::Kind::SineMoveAnimation;
    slide.speed = 1.0f;
    slide.startPos = {-0.6f, 0.0f, 0.0f};
    slide.endPos = {0.6f, 0.0f, 0.0f};
    return slide;
}

class MovingSeatTest : public SocketTest, public ::testing::WithParamInterface<MovingSeatCase> {};

TEST_P(MovingSeatTest, APinBeingSeatedEndsInItsSeatWhileTheStageMoves) {
    const MovingSeatCase& c = GetParam();
    Socketfall::LevelData level =
        OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}}, c.plugs);
    level.stages[0].motion = c.motion;
    Start(level);
    for (int frames = 0;
         frames < 400 && !(Socket(ShapeType::Cube).closed && Socket(ShapeType::Circle).closed); ++frames)
        Step();
    StepSeconds(1.0);
    for (ShapeType shape : {ShapeType::Cube, ShapeType::Circle}) {
        DetectionPoint& socket = Socket(shape);
        ASSERT_TRUE(socket.closed) << c.name;
        EXPECT_NEAR(glm::distance(socket.activePin->GetTransform().Position(),
                                  socket.downPos->GetTransform().Position()),
                    0.0f, 1e-3f)
            << c.name << ", shape " << static_cast<int>(shape);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sockets, MovingSeatTest,
    ::testing::Values(
        // The circle falls in at once and settles while the cube, dropped from higher, is
        // still on its way down into its seat: the stage drops under it.
        MovingSeatCase{"stage drops mid-seat",
                       {{ShapeType::Circle, {0.9f, 0.0f, -0.5f}}, {ShapeType::Cube, {-0.9f, 0.6f, -0.5f}}},
                       {}},
        MovingSeatCase{"stage slides",
                       {{ShapeType::Circle, {0.9f, 0.0f, -0.5f}}, {ShapeType::Cube, {-0.9f, 0.0f, -0.5f}}},
                       Slide()}),
    [](const ::testing::TestParamInfo<MovingSeatCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
}  // namespace GameplayTest
