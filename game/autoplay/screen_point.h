#pragma once
// Where a scene object shows on screen, for the bot, the chaos bot and the probe.

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"

namespace Socketfall {

/// The object's position in drawable pixels (origin lower-left, like pointer
/// events) through the main camera; nothing without a camera or behind it.
inline std::optional<glm::vec2> ScreenPoint(const Engine::GameObject& object) {
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    if (!camera) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(object.GetTransform().Position());
    if (screen.z <= 0.0f) return std::nullopt;
    return glm::vec2(screen.x, screen.y);
}

}  // namespace Socketfall
