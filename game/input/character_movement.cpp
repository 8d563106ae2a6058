#include "game/input/character_movement.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/scene/animation_parameters.h"
#include "game/core/main_manager.h"
#include "game/input/character_controller.h"
#include "game/input/joystick.h"
#include "game/util/smooth_damp.h"

namespace Corvanta::InputSystem {

using Managers::MainManager;
using Managers::Events::Bind;
using Managers::Events::EventTypes;

void CharacterMovement::OnSceneLoadComplete() {
    MainManager::Instance()->eventManager->Register(EventTypes::LevelStart,
                                                    Bind<&CharacterMovement::StartPlayer>(this), true);
}

void CharacterMovement::StartPlayer(Managers::Events::EventArgs*) {
    controller = GetComponent<CharacterController>();
    canPlay = true;
}

void CharacterMovement::GetInTurret(Managers::Events::EventArgs*) {
    SetEnabled(false);
}

void CharacterMovement::GetOutTurret(Managers::Events::EventArgs*) {
    SetEnabled(true);
}

void CharacterMovement::Update() {
    const Joystick* joystick = dynamicJoystick.Get();
    if (!canPlay || !joystick || !_playerScriptable) return;
    const float h = joystick->Horizontal();
    const float v = joystick->Vertical();
    Engine::AnimationParameters* animator = anim.Get();
    const float dt = Engine::Application::Current().Time().deltaTime;
    auto resetPose = [animator](bool running) {
        if (!animator) return;
        animator->SetBool("Run", running);
        animator->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    };
    // The stick at rest stops the character; either axis alone walks it
    // (straight ahead, sideways), as a player pushing the stick expects.
    if (h == 0.0f && v == 0.0f) {
        resetPose(false);
        return;
    }
    resetPose(true);

    const glm::vec3 direction(h, 0.0f, v);
    const float size = glm::length(direction);
    if (size < 1e-15f) {
        rotAngle = 0.0f;
    } else {
        const float cosine = std::clamp(glm::dot(direction / size, glm::vec3(0.0f, 0.0f, 1.0f)), -1.0f, 1.0f);
        const float angle = glm::degrees(std::acos(cosine));
        rotAngle = h >= 0.0f ? angle : -angle;
    }

    if (joystick->GetGameObject().ActiveInHierarchy() && controller) {
        const glm::vec3 forward(0.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 0.0f);
        controller->Move((forward * v + right * h) * dt * _playerScriptable->Speed / 5.0f);
        Engine::Transform& transform = GetTransform();
        const glm::vec3 p = transform.Position();
        transform.SetPosition(glm::vec3(p.x, kWalkHeight, p.z));
        const glm::vec3 velocity = controller->Velocity();
        if (animator) animator->SetFloat("Speed", glm::length(glm::vec2(velocity.x, velocity.z)) * 0.25f);
    }

    Engine::Transform& transform = GetTransform();
    const float yaw = Utility::Yaw(transform.Rotation());
    float delta = std::fmod(rotAngle - yaw, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    const float newYaw =
        Utility::SmoothDamp(yaw, yaw + delta, turnnSmoothVelocity, _playerScriptable->turnSmoothTime,
                            std::numeric_limits<float>::infinity(), dt);
    transform.SetRotation(glm::angleAxis(glm::radians(newYaw), glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace Corvanta::InputSystem
