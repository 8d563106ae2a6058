#include "game/input/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/physics/shape_colliders.h"

namespace Corvanta::InputSystem {

void CharacterController::Move(glm::vec3 motion) {
    Engine::Transform& transform = GetTransform();
    const glm::vec3 start = transform.Position();
    const float length = glm::length(motion);
    const float stepLength = std::max(radius * 0.5f, 0.01f);
    const int steps = std::clamp(static_cast<int>(std::ceil(length / stepLength)), 1, 1000);
    for (int i = 0; i < steps; ++i) {
        transform.SetPosition(transform.Position() + motion / static_cast<float>(steps));
        PushOutOfWalls();
    }
    const float dt = Engine::Application::Current().Time().deltaTime;
    velocity_ = dt > 0.0f ? (transform.Position() - start) / dt : glm::vec3(0.0f);
}

void CharacterController::PushOutOfWalls() {
    Engine::Transform& transform = GetTransform();
    auto walls = Engine::Application::Current().Scenes().FindObjectsOfType<Engine::BoxCollider>();
    for (const Engine::BoxCollider* wall : walls) {
        if (!wall->Enabled() || wall->isTrigger || &wall->GetGameObject() == &GetGameObject()) continue;
        const glm::vec3 middle = transform.Position() + center;
        const float bottom = middle.y - height * 0.5f, top = middle.y + height * 0.5f;
        const Engine::Transform& box = wall->GetTransform();
        const glm::vec3 half = wall->size * 0.5f;
        // The box's vertical reach in the world, from its eight corners.
        float boxLow = INFINITY, boxHigh = -INFINITY;
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner(c & 1 ? half.x : -half.x, c & 2 ? half.y : -half.y,
                                   c & 4 ? half.z : -half.z);
            const float y = box.TransformPoint(wall->center + corner).y;
            boxLow = std::min(boxLow, y);
            boxHigh = std::max(boxHigh, y);
        }
        if (boxHigh <= bottom + 0.01f || boxLow >= top) continue;
        // The nearest point of the box to the capsule's axis, at the axis's height, in the box's space.
        const glm::vec3 local =
            box.InverseTransformPoint(glm::vec3(middle.x, std::clamp(middle.y, boxLow, boxHigh), middle.z)) -
            wall->center;
        const glm::vec3 clamped = glm::clamp(local, -half, half);
        const glm::vec3 nearest = box.TransformPoint(wall->center + clamped);
        glm::vec3 away(middle.x - nearest.x, 0.0f, middle.z - nearest.z);
        const float distance = glm::length(away);
        if (distance >= radius) continue;
        if (distance > 1e-6f) {
            transform.SetPosition(transform.Position() + away / distance * (radius - distance));
            continue;
        }
        // The axis is inside the box: leave through the nearer side face.
        const float outX = half.x - std::abs(local.x), outZ = half.z - std::abs(local.z);
        const glm::vec3 face = outX < outZ ? glm::vec3(local.x < 0 ? -half.x : half.x, local.y, local.z)
                                           : glm::vec3(local.x, local.y, local.z < 0 ? -half.z : half.z);
        glm::vec3 exit = box.TransformPoint(wall->center + face) - box.TransformPoint(wall->center + local);
        exit.y = 0.0f;
        const float exitLength = glm::length(exit);
        if (exitLength > 1e-6f)
            transform.SetPosition(transform.Position() + exit / exitLength * (exitLength + radius));
    }
}

}  // namespace Corvanta::InputSystem
