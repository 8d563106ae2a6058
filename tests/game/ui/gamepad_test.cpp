// A level played with a game controller, as on a handheld PC: the stick
// steers the cursor onto a plug, A picks it up, the stick carries it to its
// socket and A lets go; Start pauses, B closes the pause card, and A presses
// the panels' buttons where the cursor stands.

#include "tests/game/ui/level_moment_fixture.h"

#include <algorithm>

namespace GameplayTest {
namespace {

class GamepadTest : public LevelMomentTest {
protected:
    void Pad(Engine::EventType type, Engine::GamepadButton button) {
        Engine::Event e;
        e.type = type;
        e.gamepad.button = button;
        input->Push(e);
    }
    void Press(Engine::GamepadButton button) {
        Pad(Engine::EventType::GamepadButtonDown, button);
        Watch();
        Pad(Engine::EventType::GamepadButtonUp, button);
        Watch();
    }
    void Stick(glm::vec2 value) {
        for (auto [axis, v] : {std::pair{Engine::GamepadAxis::LeftX, value.x},
                               std::pair{Engine::GamepadAxis::LeftY, value.y}}) {
            Engine::Event e;
            e.type = Engine::EventType::GamepadAxisMotion;
            e.gamepad.axis = axis;
            e.gamepad.value = v;
            input->Push(e);
        }
    }
    glm::vec2 Cursor() const { return input->Gamepad().Position(); }
    /// As a player watching the cursor: the stick pushed towards `target`
    /// (gently when close), until the cursor is on it. Returns the frames taken.
    int SteerTo(const std::function<glm::vec2()>& target) {
        int frames = 0;
        for (; frames < 600; ++frames) {
            const glm::vec2 d = target() - Cursor();
            const float distance = glm::length(d);
            if (distance < 3.0f) break;
            // A stick reads positive when pushed down; the screen counts upwards.
            const float push = std::clamp(distance / 60.0f, 0.45f, 1.0f);
            Stick(glm::vec2(d.x, -d.y) / distance * push);
            Watch();
        }
        Stick(glm::vec2(0.0f));
        Watch();
        return frames;
    }
    int SteerTo(glm::vec2 target) {
        return SteerTo([target] { return target; });
    }
};

TEST_F(GamepadTest, TheCursorCarriesEachPlugToItsSocketAndTheLevelIsWon) {
    Press(Engine::GamepadButton::DpadUp);  // the cursor comes up at the screen's centre
    ASSERT_TRUE(input->Gamepad().Visible());
    for (ShapeType shape : {ShapeType::Cube, ShapeType::Circle}) {
        SCOPED_TRACE(static_cast<int>(shape));
        PlugMover& plug = PlugOf(shape);
        DetectionPoint& socket = SocketFor(shape);
        ASSERT_LT(SteerTo(ScreenPoint(plug)), 600);
        Pad(Engine::EventType::GamepadButtonDown, Engine::GamepadButton::A);
        Watch();
        EXPECT_EQ(input->PressedObject(), &plug.GetGameObject()) << "A picked the plug up";
        // The plug follows the cursor; the socket takes it on the way.
        SteerTo([&] { return ScreenPoint(socket); });
        for (int i = 0; i < 120 && !socket.closed; ++i) Watch();
        Pad(Engine::EventType::GamepadButtonUp, Engine::GamepadButton::A);
        Watch();
        EXPECT_TRUE(socket.closed);
    }
    WatchUntil(EventTypes::LevelSuccess, 1);
    // The win panel's Next, pressed with the cursor.
    WatchUntilSettled(*Menu().successPanel);
    SteerTo(Engine::UI::RectOf(Button(*Menu().successPanel, "NextButton")).Center());
    Press(Engine::GamepadButton::A);
    WatchUntil(EventTypes::LevelFinish, 1);
}

TEST_F(GamepadTest, StartPausesBClosesTheCardAndTheCursorStillMovesWhilePaused) {
    Press(Engine::GamepadButton::Start);
    EXPECT_TRUE(Settings().IsOpen());
    WatchUntilSettled(Settings());
    EXPECT_EQ(TimeScale(), 0.0);
    const glm::vec2 before = Cursor();
    Stick({1.0f, 0.0f});
    WatchSeconds(0.25);
    Stick({0.0f, 0.0f});
    Watch();
    EXPECT_GT(Cursor().x, before.x + 50.0f) << "the cursor runs on real time";
    Press(Engine::GamepadButton::B);
    WatchSeconds(1.0);
    EXPECT_FALSE(Settings().IsOpen());
    EXPECT_TRUE(InPlay());

    // B with no card up, and Start on a result panel, change nothing.
    Press(Engine::GamepadButton::B);
    EXPECT_TRUE(InPlay());
    ToTheWinPanel();
    Press(Engine::GamepadButton::Start);
    WatchSeconds(0.5);
    EXPECT_FALSE(Settings().IsOpen()) << "a level that has ended has nothing to pause";

    // The card's own buttons are pressed with the cursor and A too.
    PlayOn();
    Press(Engine::GamepadButton::Start);
    WatchUntilSettled(Settings());
    SteerTo(Engine::UI::RectOf(Button(Settings(), "CloseButton")).Center());
    Press(Engine::GamepadButton::A);
    WatchSeconds(1.0);
    EXPECT_FALSE(Settings().IsOpen());
}

}  // namespace
}  // namespace GameplayTest
