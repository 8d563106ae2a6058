#pragma once
// Presses reach the world through the main camera.

#include <glm/vec2.hpp>

#include "engine/input/input.h"
#include "engine/scene/camera_component.h"

namespace Socketfall {

/// The ray from the main camera through a screen pixel; a ray to nowhere when there is no camera.
inline Engine::PointerRay MainCameraRay(glm::vec2 pixel) {
    Engine::PointerRay ray;
    if (Engine::CameraComponent* camera = Engine::CameraComponent::Main()) {
        const Engine::Ray r = camera->ScreenPointToRay(pixel);
        ray = {r.origin, r.direction};
    }
    return ray;
}

}  // namespace Socketfall
