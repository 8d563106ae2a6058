// No plug is ever lost: whatever happens to a plug that is not seated, it is
// back on its shelf place, ready to be dragged again, within a second.

#include "tests/game/gameplay/play_fixture.h"

#include <cstdio>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace GameplayTest {
namespace {

using Engine::EventType;

// The choice acts in two places: the shelf-end case is set up in the level data before the start,
// the other two by a drag once play runs.
enum class Mishap { WrongSocket, BehindTheFrontStage, OffTheShelfsEnd };

struct ReturnCase {
    const char* name;
    Mishap mishap;
};
void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds the helpers for both the parameterised test and the plain one at the end, which has no
// parameter to read and so uses this class directly.
class PlugReturnBase : public PlayTest {
protected:
    PlugMover& PlugOf(ShapeType shape) {
        for (PlugMover* plug : Plugs())
            if (plug->GetComponent<PlugStylecontroller>()->_selectedShape == shape) return *plug;
        // Throwing lets the helper return a reference; a missing shape fails the test here rather
        // than through a null pointer later.
        throw std::logic_error("no such plug");
    }
    DetectionPoint& SocketOf(ShapeType shape) {
        for (DetectionPoint* s : Sockets())
            if (s->_requiredType == shape) return *s;
        throw std::logic_error("no such socket");
    }
    static glm::vec4 RimColor(DetectionPoint& socket) {
        return socket.rim->materials[0]->GetColor("_BaseColor");
    }
    // Being near home is not enough, since a plug still in flight passes close to it too. It must
    // also have ended its return, be moved by physics again and have its collider on.
    bool OnShelfAndFree(PlugMover& plug) {
        return glm::distance(plug.GetTransform().Position(), plug.homePosition) < 0.06f &&
               !plug.Returning() && !plug.GetComponent<Engine::Rigidbody>()->IsKinematic() &&
               plug.GetComponent<Engine::Collider>()->Enabled();
    }
};

class PlugReturnTest : public PlugReturnBase, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(PlugReturnTest, IsBackOnTheShelfAndDraggableWithinOneSecond) {
    // The cube plug stands past the shelf's right end when that is the mishap.
    const float cubeX = GetParam().mishap == Mishap::OffTheShelfsEnd ? 2.75f : 0.42f;
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {OnShelf(ShapeType::Circle, -0.42f), OnShelf(ShapeType::Cube, cubeX)}));
    WaitForIris();
    StepSeconds(0.3);
    PlugMover& circle = PlugOf(ShapeType::Circle);
    PlugMover& cube = PlugOf(ShapeType::Cube);
    DetectionPoint& cubeSocket = SocketOf(ShapeType::Cube);
    // Taken before any mishap, as the baseline for both the red flash and its fading.
    const glm::vec4 rimAtRest = RimColor(cubeSocket);
    PlugMover* lost = &circle;
    switch (GetParam().mishap) {
        case Mishap::WrongSocket: {
            Drag(ScreenPoint(circle), ScreenPoint(cubeSocket), 10);
            EXPECT_GE(Haptics().Count(Engine::Haptics::Pulse::Failure), 1u);
            const glm::vec4 flashed = RimColor(cubeSocket);
            // Compares red minus green, so a rim that merely brightens evenly does not pass. If
            // both are 0.5 at rest, the difference is 0 and must rise above 0.3.
            EXPECT_GT(flashed.r - flashed.g, rimAtRest.r - rimAtRest.g + 0.3f) << "the rim flashes red";
            EXPECT_TRUE(circle.Returning()) << "it shakes, then flies back";
            break;
        }
        case Mishap::BehindTheFrontStage:
            // Over the top of the stage, where it falls down behind it.
            Drag(ScreenPoint(circle), ScreenPoint(glm::vec3(0.0f, 1.5f, 0.6f)), 10);
            break;
        case Mishap::OffTheShelfsEnd:
            lost = &cube;
            break;
    }
    // The mishap must not have filled the Cube's socket, or the final drag could prove nothing for
    // the Cube.
    ASSERT_FALSE(cubeSocket.closed);
    int frames = 0;
    // Counting begins after the mishap, and 60 frames make the one second allowed. The loop ends
    // on success or timeout alike, so the state is checked again below.
    while (!OnShelfAndFree(*lost) && frames < 60) {
        Step();
        ++frames;
    }
    std::printf("%s: back on the shelf and free after %d frames\n", GetParam().name, frames);
    EXPECT_TRUE(OnShelfAndFree(*lost))
        << "still away after 1 s at " << lost->GetTransform().Position().x << ", "
        << lost->GetTransform().Position().y << ", " << lost->GetTransform().Position().z;
    // A plug that only touched its place for a frame and then drifted off would fail after this
    // extra half second.
    StepSeconds(0.5);
    EXPECT_TRUE(OnShelfAndFree(*lost)) << "it stays put once home";
    EXPECT_NEAR(RimColor(cubeSocket).r, rimAtRest.r, 0.01f) << "the flash fades back";

    // Draggable again: it goes into its own socket.
    DetectionPoint& own = SocketOf(lost->GetComponent<PlugStylecontroller>()->_selectedShape);
    Drag(ScreenPoint(*lost), ScreenPoint(own));
    EXPECT_TRUE(own.closed);
}

INSTANTIATE_TEST_SUITE_P(Mishaps, PlugReturnTest,
                         ::testing::Values(ReturnCase{"WrongSocket", Mishap::WrongSocket},
                                           ReturnCase{"BehindTheFrontStage", Mishap::BehindTheFrontStage},
                                           ReturnCase{"OffTheShelfsEnd", Mishap::OffTheShelfsEnd}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlugReturnBase, APlugCaughtOnItsWayBackCanBeDroppedStraightIn) {
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {OnShelf(ShapeType::Circle, -0.42f), OnShelf(ShapeType::Cube, 0.42f)}));
    WaitForIris();
    PlugMover& cube = PlugOf(ShapeType::Cube);
    const glm::vec2 up = ScreenPoint(cube) + glm::vec2(0.0f, -120.0f);
    Drag(ScreenPoint(cube), up, 10);
    // Letting go unseated starts the flight home.
    ASSERT_TRUE(cube.Returning());
    Step(4);
    // Still in flight after four frames, so the next press really catches a moving plug; had it
    // landed, this would be an ordinary drag from the shelf.
    ASSERT_TRUE(cube.Returning());
    // The plug's screen point is read at this moment, so the press lands where the plug is now and
    // not where it was let go.
    Drag(ScreenPoint(cube), ScreenPoint(SocketOf(ShapeType::Cube)));
    EXPECT_TRUE(SocketOf(ShapeType::Cube).closed);
}

}  // namespace
}  // namespace GameplayTest
