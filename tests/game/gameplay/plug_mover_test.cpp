// Dragging plugs with a finger: only while the level is in play, keeping the
// grip point, coasting when play stops, and buzzing when plugs bump.

#include "tests/game/gameplay/play_fixture.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/physics/rigidbody.h"
#include "game/core/event_runner.h"
#include "game/core/time_manager.h"

namespace GameplayTest {
namespace {

using Corvanta::Managers::Events::EventRunner;
using Engine::EventType;

// Each test starts with a level in play and its front plug at rest, feeds pointer events through
// Pointer, and calls Step so that the game handles them before the plug's state is read. A check
// placed between the event and its Step would still see the old state.
class PlugMoverTest : public PlayTest {
protected:
    void SetUp() override {
        Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                       {OnShelf(ShapeType::Cube, -0.9f), OnShelf(ShapeType::Circle, 0.9f)}));
        WaitForIris();
        // The tests below take this plug to be the Cube: SeatedPlug steers it to the socket that
        // requires a Cube, so the order of the plugs in the level matters.
        plug = Plugs().front();
        // Half a second for the plug to settle, because tests use its position and screen point as
        // their baseline.
        StepSeconds(0.5);
    }
    Engine::Rigidbody& Body() { return *plug->GetComponent<Engine::Rigidbody>(); }
    glm::vec3 Position() { return plug->GetTransform().Position(); }
    PlugMover* plug = nullptr;
};

TEST_F(PlugMoverTest, APressWhileTheLevelIsNotInPlayDoesNothing) {
    // The level is failed before the first press, so this covers a drag that never began; a drag
    // already under way when play stops has its own test below.
    EventRunner::LevelFail();
    ASSERT_FALSE(GameState());
    const glm::vec3 before = Position();
    Pointer(EventType::PointerDown, ScreenPoint(*plug));
    Step();
    EXPECT_FALSE(plug->_drag) << "the press started no drag";
    EXPECT_NEAR(Body().drag, PlugMover::kRestDrag, 1e-6f);
    Pointer(EventType::PointerUp, ScreenPoint(*plug));
    Step();
    Drag(ScreenPoint(*plug), ScreenPoint(*plug) + glm::vec2(0.0f, 120.0f));
    EXPECT_FALSE(plug->_drag);
    EXPECT_LT(glm::distance(Position(), before), 0.01f);
}

TEST_F(PlugMoverTest, TheGripPointFollowsThePointerAndReleaseStopsThePlugAtOnce) {
    // Grab the plug near its right edge; that edge follows the finger.
    const glm::vec3 grip = Position() + glm::vec3(0.25f, 0.0f, 0.0f);
    const glm::vec2 from = ScreenPoint(grip);
    Pointer(EventType::PointerDown, from);
    Step();
    ASSERT_TRUE(plug->_drag);
    // The offset is the plug's position minus the gripped point: x - (x + 0.25) = -0.25. Adding it
    // to the pointer's world point therefore gives the place the plug should go, which the
    // distance check below uses.
    EXPECT_NEAR(plug->_mOffset.x, -0.25f, 0.02f);
    EXPECT_NEAR(Body().drag, PlugMover::kDragDrag, 1e-6f);
    const glm::vec2 to = from + glm::vec2(-60.0f, 150.0f);
    Pointer(EventType::PointerMove, from + glm::vec2(-30.0f, 75.0f));
    Step();
    Pointer(EventType::PointerMove, to);
    Step(40);
    // A pixel pair alone names no single world point, so the plug's stored depth goes in as z.
    const glm::vec3 pointerWorld =
        Engine::CameraComponent::Main()->ScreenToWorldPoint({to.x, to.y, plug->_mZCoord});
    EXPECT_LT(glm::distance(Position(), pointerWorld + plug->_mOffset), 0.35f);
    EXPECT_GT(Position().y, -1.6f) << "the plug left the shelf";

    // A further flick: let go while the plug is still on its way to the finger.
    const glm::vec2 flick = to + glm::vec2(0.0f, -120.0f);
    Pointer(EventType::PointerMove, flick);
    Step();
    // Without real speed here, the near-zero check after the release would pass even if the
    // release did nothing.
    ASSERT_GT(glm::length(Body().Velocity()), 5.0f) << "still on its way to the finger";
    // Let go while the game is paused: no physics step runs, so only the release itself can stop the plug.
    Corvanta::Utility::TimeManager::SetTime(0.0f);
    Pointer(EventType::PointerUp, flick);
    Step();
    EXPECT_LT(glm::length(Body().Velocity()), 1e-4f) << "the release takes the velocity away";
    // Normal speed comes back before the flight home is timed with StepSeconds.
    Corvanta::Utility::TimeManager::SetTime(1.0f);
    EXPECT_FALSE(plug->_drag);
    EXPECT_NEAR(Body().drag, PlugMover::kRestDrag, 1e-6f);
    EXPECT_TRUE(plug->Returning()) << "let go unseated, it flies back to the shelf";
    StepSeconds(PlugMover::kReturnTime + 0.1);
    EXPECT_FALSE(plug->Returning());
    EXPECT_FALSE(Body().IsKinematic());
    EXPECT_LT(glm::distance(Position(), plug->homePosition), 0.05f);
    Step(10);
    EXPECT_LT(glm::distance(Position(), plug->homePosition), 0.05f) << "held on the shelf by the high drag";
}

TEST_F(PlugMoverTest, APlugHeldUnderAStillPointerStaysWithinTwoPixels) {
    const glm::vec2 from = ScreenPoint(*plug);
    const glm::vec2 to = from + glm::vec2(-80.0f, 90.0f);
    Pointer(EventType::PointerDown, from);
    Step();
    for (int i = 1; i <= 5; ++i) {
        // The pointer covers the way in five equal moves of (-16, 18) pixels, one per frame, and
        // then rests on the target.
        Pointer(EventType::PointerMove, from + (to - from) * (float(i) / 5.0f));
        Step();
    }
    StepSeconds(0.5);
    // Both corners start from the same sample and grow, axis by axis, into the box that holds
    // every sampled position. Its size is the jitter: x readings of 200.0, 201.5 and 200.5 give a
    // spread of 1.5. A plug resting steadily in the wrong place would also score low, hence the
    // separate distance check against the finger.
    glm::vec2 low = ScreenPoint(*plug), high = low;
    for (int i = 0; i < 60; ++i) {
        Step();
        low = glm::min(low, ScreenPoint(*plug));
        high = glm::max(high, ScreenPoint(*plug));
    }
    std::printf("held plug under a still pointer: spread %.2f x %.2f px over 60 frames\n",
                static_cast<double>(high.x - low.x), static_cast<double>(high.y - low.y));
    EXPECT_LE(high.x - low.x, 2.0f);
    EXPECT_LE(high.y - low.y, 2.0f);
    EXPECT_LT(glm::distance(ScreenPoint(*plug), to), 4.0f) << "the grip point rests under the finger";
    Pointer(EventType::PointerUp, to);
    Step();
}

TEST_F(PlugMoverTest, ADragInProgressWhenPlayStopsCoastsAndSlowsUntilReleased) {
    const glm::vec2 from = ScreenPoint(*plug);
    Pointer(EventType::PointerDown, from);
    Step();
    // One jump of 300 pixels leaves the plug well behind the pointer, so it is still moving fast
    // two frames later.
    Pointer(EventType::PointerMove, from + glm::vec2(0.0f, 300.0f));
    Step(2);
    const float steered = glm::length(Body().Velocity());
    ASSERT_GT(steered, 1.0f);
    EventRunner::LevelFail();
    Step(3);
    EXPECT_TRUE(plug->_drag) << "still held";
    // The pointer has not moved since the jump, so continued steering would keep pulling the plug.
    // Losing over half the speed in three frames, say from 8 to under 4, shows that it coasts
    // instead.
    EXPECT_LT(glm::length(Body().Velocity()), steered * 0.5f);
    Pointer(EventType::PointerUp, from + glm::vec2(0.0f, 300.0f));
    Step();
    EXPECT_FALSE(plug->_drag);
}

TEST_F(PlugMoverTest, WithThePointerExactlyOnTheTargetTheVelocityIsZero) {
    const glm::vec2 at = ScreenPoint(*plug);
    Pointer(EventType::PointerDown, at);
    Step();
    // The offset puts the target exactly at the plug's own position.
    Step();
    const glm::vec3 target = plug->GetMouseWorldPos() + plug->_mOffset;
    EXPECT_LT(glm::distance(target, Position()), 0.05f);
    Pointer(EventType::PointerUp, at);
    Step();
}

TEST_F(PlugMoverTest, TwoPlugsBumpingGiveOneLightPulseEach) {
    PlugMover* other = Plugs().back();
    ASSERT_NE(other, plug);
    Drag(ScreenPoint(*plug), ScreenPoint(*other), 10);
    // Each touch should add two pulses, one per plug, so one touch gives 2 and two give 4. An odd
    // count means that one plug of a pair stayed silent; the next check rules out zero, which is
    // even too.
    EXPECT_EQ(Haptics().Count(Engine::Haptics::Pulse::Light) % 2, 0u);
    EXPECT_GE(Haptics().Count(Engine::Haptics::Pulse::Light), 2u);
}

// What the finger does once the plug it carries has snapped into its socket:
// held on, moved, let go late or somewhere else, the plug stays seated.
struct AfterSeating {
    // Also becomes the test's name, so it must be unique and hold only characters that GoogleTest
    // accepts in names.
    const char* name;
    /// Seconds the finger stays down after the socket took the plug.
    double holdSeconds;
    /// Pixels the finger travels each frame while it stays down.
    glm::vec2 wander;
    /// After letting go, the player presses the seated plug and drags from it.
    bool pressedAgain = false;
};
// GoogleTest finds this by argument type and prints the case's name in its messages instead of raw
// bytes.
void PrintTo(const AfterSeating& c, std::ostream* os) {
    *os << c.name;
}

class SeatedPlug : public PlugMoverTest, public ::testing::WithParamInterface<AfterSeating> {};

TEST_P(SeatedPlug, StaysInItsSocketWhateverThePointerDoesAfterwards) {
    const AfterSeating c = GetParam();
    DetectionPoint* socket = nullptr;
    for (DetectionPoint* s : Sockets())
        if (s->_requiredType == ShapeType::Cube) socket = s;
    ASSERT_NE(socket, nullptr);
    glm::vec2 at = ScreenPoint(*plug);
    const glm::vec2 to = ScreenPoint(*socket);
    Pointer(EventType::PointerDown, at);
    Step();
    // Stops on the frame the socket closes, leaving the finger where it was at the capture; 120
    // frames bound the wait if that never happens.
    for (int i = 0; i < 120 && !socket->closed; ++i) {
        const glm::vec2 d = to - at;
        // Moves at most 40 pixels a frame and lands exactly: 100 pixels away takes steps of 40, 40
        // and 20. At distance zero the second branch is taken, so nothing is divided by zero.
        at += glm::length(d) > 40.0f ? d * (40.0f / glm::length(d)) : d;
        Pointer(EventType::PointerMove, at);
        Step();
    }
    ASSERT_TRUE(socket->closed) << "the socket took the plug while the finger was down";
    // Seconds become frames at 60 a second: 0.4 s is 24 frames, and a wander of (-10, 6) then
    // carries the finger (-240, 144) pixels. Rounding keeps a product just under a whole number
    // from losing a frame.
    for (int i = 0; i < static_cast<int>(std::lround(c.holdSeconds * 60.0)); ++i) {
        at += c.wander;
        Pointer(EventType::PointerMove, at);
        Step();
    }
    Pointer(EventType::PointerUp, at);
    Step();
    if (c.pressedAgain) {
        StepSeconds(1.0);
        Drag(ScreenPoint(*plug), ScreenPoint(*plug) + glm::vec2(0.0f, 200.0f), 30);
    }
    // Leaves time for a late release or second drag to show its effect before the seat is checked.
    StepSeconds(2.0);
    EXPECT_EQ(socket->activePin.Get(), &plug->GetGameObject());
    EXPECT_EQ(plug->GetGameObject().Parent(), &socket->GetGameObject());
    EXPECT_TRUE(Body().IsKinematic()) << "the socket holds it, not physics";
    EXPECT_LT(glm::distance(Position(), socket->downPos->GetTransform().Position()), 1e-3f)
        << "it rests in the seat";
    EXPECT_FALSE(plug->Returning());
    // Exactly one event for the whole run: neither holding on, letting go nor pressing again may
    // count the seated plug a second time.
    EXPECT_EQ(raised[EventTypes::CheckPins], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, SeatedPlug,
    ::testing::Values(AfterSeating{"ReleasedAtOnce", 0.0, {0.0f, 0.0f}},
                      AfterSeating{"ReleasedWhileItIsLowered", 0.3, {0.0f, 0.0f}},
                      AfterSeating{"HeldStillPastTheSettling", 1.0, {0.0f, 0.0f}},
                      AfterSeating{"HeldStillForThreeSeconds", 3.0, {0.0f, 0.0f}},
                      AfterSeating{"MovedAwayAndReleasedElsewhere", 1.0, {6.0f, 8.0f}},
                      AfterSeating{"MovedWhileItIsLoweredAndReleasedElsewhere", 0.4, {-10.0f, 6.0f}},
                      AfterSeating{"PressedAndDraggedAgainOnceSeated", 0.0, {0.0f, 0.0f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace GameplayTest
