#include "game/input/camera_followers.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/util/smooth_damp.h"

namespace Corvanta::Utility {

void CameraController::FixedUpdate() {
    const Engine::GameObject* followed = target.Get();
    if (!followed) return;
    Engine::Transform& transform = GetTransform();
    const glm::vec3 aim = followed->GetTransform().Position();
    transform.SetPosition(glm::mix(transform.Position(), aim + offset, std::clamp(smoothSpeed, 0.0f, 1.0f)));
    // On top of the target there is no direction to look in: keep the rotation.
    const glm::vec3 view = aim - transform.Position();
    if (glm::dot(view, view) > 1e-12f) transform.SetRotation(LookRotation(view, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void StackFollow::Update() {
    const Engine::GameObject* copied = stackpos.Get();
    if (!copied) return;
    GetTransform().SetPosition(copied->GetTransform().Position());
    GetTransform().SetRotation(copied->GetTransform().Rotation());
}

}  // namespace Corvanta::Utility
