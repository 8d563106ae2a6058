// The joystick and swerve schemes, played with pointer events through real frames.

#include "engine/ui/canvas_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/input/input_manager.h"
#include "game/input/joystick.h"
#include "game/input/swerve_input.h"
#include "tests/game/input/input_fixture.h"

using namespace GameTest;
using Corvanta::InputSystem::Joystick;
using Corvanta::InputSystem::SwerveInput;

namespace {

struct JoystickLook {
    bool showGraphics = true;
    bool animated = false;
    bool moveable = false;
};

class JoystickTest : public InputLevelTest {
protected:
    Engine::Handle<Joystick> joystick_;
    Engine::Handle<Engine::GameObject> base_, knob_;

    void StartJoystick(JoystickLook look = {}) {
        build = [this, look](Engine::Scene& scene) {
            // The input area is the whole screen (no rectangle of its own).
            Engine::GameObject& area = scene.CreateObject("JoystickArea");
            area.AddComponent<Engine::UI::Image>();
            auto& joystick = area.AddComponent<Joystick>();
            joystick.showGraphics = look.showGraphics;
            joystick.animated = look.animated;
            joystick.moveable = look.moveable;
            joystick.showDuration = 0.5f;
            Engine::GameObject& base = area.AddChild("Background");
            base.AddComponent<Engine::UI::RectTransform>().size = glm::vec2(220.0f);
            joystick.background = &base.AddComponent<Engine::UI::CanvasGroup>();
            Engine::GameObject& knob = base.AddChild("Handler");
            knob.AddComponent<Engine::UI::RectTransform>().size = glm::vec2(70.0f);
            joystick.handler = &knob;
            if (look.showGraphics && !look.animated) base.SetActive(false);
            joystick_ = &joystick;
            base_ = &base;
            knob_ = &knob;
        };
        Start([this] { return joystick_.Get(); });
    }
    Joystick& Stick() { return *joystick_.Get(); }
    glm::vec2 CentreOnScreen(const Engine::GameObject& object) {
        const Engine::UI::ScreenRect r = Engine::UI::RectOf(object);
        return r.lowerLeft + r.size * 0.5f;
    }
};

TEST_F(JoystickTest, ShowsUpCentredWhereTheFingerGoesDownWithTheKnobInTheMiddle) {
    StartJoystick();
    EXPECT_FALSE(base_->ActiveSelf()) << "hidden before the first press";
    Press({300.0f, 500.0f});
    EXPECT_TRUE(base_->ActiveInHierarchy());
    for (glm::vec2 p : {Stick().startPoint, CentreOnScreen(*base_), CentreOnScreen(*knob_)}) {
        EXPECT_NEAR(p.x, 300.0f, 1e-3f);
        EXPECT_NEAR(p.y, 500.0f, 1e-3f);
    }
}

struct DragCase {
    const char* name;
    bool moveable;
    glm::vec2 drag;  // from the press point, pixels
    glm::vec2 knob;
    glm::vec2 axis;
    glm::vec2 centre;  // where the base ends up, from the press point
};
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class JoystickDrag : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, KnobStaysWithinRangeAndTheAxisWithinTheUnitDisc) {
    const DragCase& c = GetParam();
    StartJoystick({.moveable = c.moveable});
    const glm::vec2 press(500.0f, 800.0f);
    Press(press);
    MoveTo(press + c.drag);
    EXPECT_NEAR(Stick().inputData.x, c.axis.x, 1e-5f);
    EXPECT_NEAR(Stick().inputData.y, c.axis.y, 1e-5f);
    EXPECT_LE(glm::length(Stick().inputData), 1.0f + 1e-6f);
    const glm::vec2 knob = CentreOnScreen(*knob_) - CentreOnScreen(*base_);
    EXPECT_NEAR(knob.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(knob.y, c.knob.y, 1e-3f);
    const glm::vec2 centre = CentreOnScreen(*base_) - press;
    EXPECT_NEAR(centre.x, c.centre.x, 1e-3f);
    EXPECT_NEAR(centre.y, c.centre.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDrag,
    ::testing::Values(DragCase{"InsideTheRange", false, {30, -40}, {30, -40}, {0.4f, -0.5333333f}, {0, 0}},
                      DragCase{"FarRight", false, {150, 0}, {75, 0}, {1, 0}, {0, 0}},
                      DragCase{"FarRightMoveable", true, {150, 0}, {75, 0}, {1, 0}, {75, 0}},
                      DragCase{"FarDiagonal", false, {300, 400}, {45, 60}, {0.6f, 0.8f}, {0, 0}},
                      DragCase{"FarDiagonalMoveable", true, {300, 400}, {45, 60}, {0.6f, 0.8f}, {255, 340}},
                      DragCase{"InsideTheRangeMoveable", true, {-50, 0}, {-50, 0}, {-0.6666667f, 0}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, PressDragsAndReleaseSignalInOrderAndReleaseHidesAndZeroes) {
    StartJoystick();
    Press({400.0f, 400.0f});
    MoveTo({430.0f, 400.0f});
    MoveTo({475.0f, 400.0f});
    Step(3);  // a held finger that does not move sends nothing
    MoveTo({400.0f, 475.0f});
    Release({400.0f, 475.0f});
    EXPECT_EQ(Journal().Signals(), (std::vector<std::string>{"start", "drag", "drag", "drag", "finish"}));
    const auto& e = Journal().entries;
    EXPECT_EQ(e[0].value, glm::vec2(0.0f));
    EXPECT_NEAR(e[1].value.x, 0.4f, 1e-5f);
    EXPECT_NEAR(e[2].value.x, 1.0f, 1e-5f);
    EXPECT_NEAR(e[3].value.y, 1.0f, 1e-5f);
    EXPECT_EQ(e[4].value, glm::vec2(0.0f));
    EXPECT_EQ(Stick().inputData, glm::vec2(0.0f));
    EXPECT_FALSE(base_->ActiveSelf());
}

TEST_F(JoystickTest, WithoutGraphicsItNeverShowsButStillSignals) {
    StartJoystick({.showGraphics = false});
    EXPECT_EQ(Stick().background->Alpha(), 0.0f);
    Press({200.0f, 200.0f});
    MoveTo({260.0f, 200.0f});
    Release({260.0f, 200.0f});
    EXPECT_EQ(Stick().background->Alpha(), 0.0f);
    EXPECT_EQ(Journal().Signals(), (std::vector<std::string>{"start", "drag", "finish"}));
}

TEST_F(JoystickTest, AnimatedShowAndHideRunInRealTimeWhileTheGameIsPaused) {
    StartJoystick({.animated = true});
    EXPECT_EQ(base_->GetTransform().LocalScale(), glm::vec3(0.0f));
    app->Time().timeScale = 0.0f;
    Press({200.0f, 200.0f});
    Step(40);  // past the 0.5 s show
    EXPECT_NEAR(Stick().background->Alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(base_->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    Release({200.0f, 200.0f});
    Step(40);
    EXPECT_NEAR(Stick().background->Alpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(base_->GetTransform().LocalScale().x, 0.0f, 1e-4f);
}

TEST_F(JoystickTest, AnAreaThatLetsTouchesPassStartsNoHold) {
    StartJoystick();
    Stick().SetInput(false);
    Press({200.0f, 200.0f});
    MoveTo({260.0f, 200.0f});
    Release({260.0f, 200.0f});
    EXPECT_TRUE(Journal().entries.empty());
    EXPECT_FALSE(base_->ActiveSelf());
    Stick().SetInput(true);
    Press({200.0f, 200.0f});
    Release({200.0f, 200.0f});
    EXPECT_EQ(Journal().Signals(), (std::vector<std::string>{"start", "finish"}));
}

class SwerveTest : public InputLevelTest {
protected:
    Engine::Handle<SwerveInput> swerve_;
    void StartSwerve(float sensitivity) {
        build = [this, sensitivity](Engine::Scene& scene) {
            Engine::GameObject& area = scene.CreateObject("SwerveArea");
            area.AddComponent<Engine::UI::Image>();
            auto& swerve = area.AddComponent<SwerveInput>();
            swerve.sensitivity = sensitivity;
            swerve_ = &swerve;
        };
        Start([this] { return swerve_.Get(); });
    }
};

TEST_F(SwerveTest, ADragOf54PixelsWithSensitivity2OnA1080PixelScreenIsATenth) {
    StartSwerve(2.0f);
    Press({500.0f, 900.0f});
    MoveTo({554.0f, 900.0f});
    ASSERT_EQ(Journal().Signals(), (std::vector<std::string>{"start", "drag"}));
    EXPECT_NEAR(Journal().entries[1].value.x, 0.1f, 1e-6f);
    EXPECT_EQ(Journal().entries[1].value.y, 0.0f);
}

TEST_F(SwerveTest, DragDeltasSumToTheFingersWholeMovement) {
    StartSwerve(3.0f);
    const glm::vec2 start(100.0f, 300.0f);
    Press(start);
    const glm::vec2 path[] = {{140, 310}, {90, 330}, {400, 250}, {410, 250}, {220, 900}};
    for (glm::vec2 p : path) MoveTo(p);
    Release(path[4]);
    const glm::vec2 expected = (path[4] - start) * 3.0f / 1080.0f;
    EXPECT_NEAR(Journal().SumOfDrags().x, expected.x, 1e-5f);
    EXPECT_NEAR(Journal().SumOfDrags().y, expected.y, 1e-5f);
    EXPECT_EQ(Journal().Signals().size(), 7u);
    EXPECT_EQ(Journal().entries.back().signal, "finish");
    EXPECT_EQ(Journal().entries.back().value, glm::vec2(0.0f));
    EXPECT_EQ(swerve_->axisArgs.x, 0.0f);
}

TEST_F(InputLevelTest, AManagerWithoutASchemeStartsNothingAndTheGameStillStarts) {
    Start();
    EXPECT_EQ(Hub().inputManager->controlSystem, nullptr);
    Press({10.0f, 10.0f});
    Release({10.0f, 10.0f});
    EXPECT_TRUE(Journal().entries.empty());
}

}  // namespace
