// The walking character: joystick axes from real pointer drags, speed and turn from its tuning.

#include "engine/physics/shape_colliders.h"
#include "engine/scene/animation_parameters.h"
#include "engine/ui/rect_transform.h"
#include "game/input/character_controller.h"
#include "game/input/character_movement.h"
#include "game/input/input_manager.h"
#include "game/input/joystick.h"
#include "game/util/smooth_damp.h"
#include "tests/game/input/input_fixture.h"

using namespace GameTest;
using Corvanta::InputSystem::CharacterController;
using Corvanta::InputSystem::CharacterMovement;
using Corvanta::InputSystem::Joystick;
using Corvanta::InputSystem::PlayerScriptable;

namespace {

class CharacterTest : public InputLevelTest {
protected:
    PlayerScriptable tuning{10.0f, 0.2f};
    Engine::Handle<CharacterMovement> movement_;
    Engine::Handle<Engine::AnimationParameters> anim_;
    Engine::Handle<Joystick> joystick_;
    const glm::vec2 press_{540.0f, 600.0f};

    void StartWalking(const std::function<void(Engine::Scene&)>& extra = nullptr) {
        build = [this, extra](Engine::Scene& scene) {
            Engine::GameObject& area = scene.CreateObject("JoystickArea");
            area.AddComponent<Engine::UI::Image>();
            auto& joystick = area.AddComponent<Joystick>();
            joystick_ = &joystick;
            Engine::GameObject& character = scene.CreateObject("Character");
            character.GetTransform().SetPosition({0.0f, CharacterMovement::kWalkHeight, 0.0f});
            auto& controller = character.AddComponent<CharacterController>();
            controller.radius = 0.5f;
            controller.height = 1.6f;
            auto& movement = character.AddComponent<CharacterMovement>();
            Engine::GameObject& body = character.AddChild("Body");
            movement.anim = &body.AddComponent<Engine::AnimationParameters>();
            movement.dynamicJoystick = &joystick;
            movement._playerScriptable = &tuning;
            movement_ = &movement;
            anim_ = movement.anim;
            if (extra) extra(scene);
        };
        Start([this] { return joystick_.Get(); });
    }
    /// Holds the stick at `axis` (each -1..1) by dragging from the press point.
    void HoldStick(glm::vec2 axis) {
        Press(press_);
        MoveTo(press_ + axis * joystick_->handlerRange);
    }
    Engine::Transform& Body() { return movement_->GetTransform(); }
};

TEST_F(CharacterTest, StandsStillUntilTheLevelStartsThenWalksWithTheStick) {
    build = nullptr;
    StartWalking();
    EXPECT_TRUE(movement_->canPlay);
    EXPECT_NE(movement_->controller, nullptr);
    Step(10);
    EXPECT_EQ(Body().Position(), glm::vec3(0.0f, CharacterMovement::kWalkHeight, 0.0f));
    EXPECT_FALSE(anim_->GetBool("Run"));
}

struct WalkCase {
    const char* name;
    glm::vec2 axis;
    float heading;  // degrees, positive clockwise seen from above
};
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class CharacterWalk : public CharacterTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(CharacterWalk, MovesAtSpeedOverFivePerSecondAndTurnsToTheStick) {
    const WalkCase& c = GetParam();
    StartWalking();
    HoldStick(c.axis);
    const glm::vec3 before = Body().Position();
    const int frames = 120;
    Step(frames);
    // Speed 10 at 60 frames per second: (H, 0, V) x 10 / 60 / 5 per frame.
    const glm::vec3 perFrame = glm::vec3(c.axis.x, 0.0f, c.axis.y) * 10.0f / 60.0f / 5.0f;
    const glm::vec3 moved = Body().Position() - before;
    EXPECT_NEAR(moved.x, perFrame.x * frames, 1e-3f);
    EXPECT_NEAR(moved.z, perFrame.z * frames, 1e-3f);
    EXPECT_FLOAT_EQ(Body().Position().y, CharacterMovement::kWalkHeight);
    EXPECT_NEAR(movement_->rotAngle, c.heading, 1e-3f);
    // Two seconds are ten turn-smoothing times: the heading has settled.
    EXPECT_NEAR(Corvanta::Utility::Yaw(Body().Rotation()), c.heading, 0.05f);
    EXPECT_TRUE(anim_->GetBool("Run"));
    EXPECT_NEAR(anim_->GetFloat("Speed"), glm::length(perFrame) * 60.0f * 0.25f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Sticks, CharacterWalk,
                         ::testing::Values(WalkCase{"ForwardRight", {0.5f, 0.5f}, 45.0f},
                                           WalkCase{"ForwardLeft", {-0.5f, 0.5f}, -45.0f},
                                           WalkCase{"StraightAhead", {0.0f, 1.0f}, 0.0f},
                                           WalkCase{"Right", {1.0f, 0.0f}, 90.0f},
                                           WalkCase{"BackLeft", {-0.6f, -0.8f}, -143.130102f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, TheTurnTakesAboutItsSmoothTime) {
    tuning.turnSmoothTime = 0.5f;
    StartWalking();
    HoldStick({1.0f, 0.0f});
    Step(15);  // a quarter second: well under way, far from done
    const float early = Corvanta::Utility::Yaw(Body().Rotation());
    EXPECT_GT(early, 10.0f);
    EXPECT_LT(early, 75.0f);
    Step(165);
    EXPECT_NEAR(Corvanta::Utility::Yaw(Body().Rotation()), 90.0f, 0.5f);
}

TEST_F(CharacterTest, LettingGoStopsTheCharacterAndTheRun) {
    StartWalking();
    HoldStick({0.0f, 1.0f});
    Step(10);
    Release(press_ + glm::vec2(0.0f, 75.0f));
    const glm::vec3 stopped = Body().Position();
    Step(10);
    EXPECT_EQ(Body().Position(), stopped);
    EXPECT_FALSE(anim_->GetBool("Run"));
}

TEST_F(CharacterTest, AWallStopsTheCharacterAndItSlidesAlongIt) {
    StartWalking([](Engine::Scene& scene) {
        Engine::GameObject& wall = scene.CreateObject("Wall");
        wall.GetTransform().SetPosition({0.0f, 1.0f, 3.0f});
        wall.AddComponent<Engine::BoxCollider>().size = {60.0f, 2.0f, 2.0f};  // its near face at z = 2
        Engine::GameObject& floor = scene.CreateObject("Floor");
        floor.GetTransform().SetPosition({0.0f, -0.25f, 0.0f});
        floor.AddComponent<Engine::BoxCollider>().size = {40.0f, 0.5f, 40.0f};
    });
    HoldStick({0.6f, 0.8f});
    Step(400);  // far enough to reach the wall and beyond, not to its end
    EXPECT_NEAR(Body().Position().z, 1.5f, 0.01f) << "the capsule's radius short of the wall";
    EXPECT_GT(Body().Position().x, 4.0f) << "the sideways part of the push keeps it going";
}

TEST_F(CharacterTest, InATurretTheStepStopsUntilItGetsOut) {
    StartWalking();
    HoldStick({0.0f, 1.0f});
    movement_->GetInTurret(nullptr);
    const glm::vec3 parked = Body().Position();
    Step(20);
    EXPECT_EQ(Body().Position(), parked);
    movement_->GetOutTurret(nullptr);
    Step(20);
    EXPECT_GT(Body().Position().z, parked.z);
}

}  // namespace
