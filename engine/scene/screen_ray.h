#pragma once
// Presses reach the world through the main camera: the ray hook Input takes.

#include <glm/vec2.hpp>

#include "engine/input/input.h"
#include "engine/scene/camera_component.h"

namespace Engine {

/// The ray from the main camera through a screen pixel; a ray to nowhere when there is no camera.
inline PointerRay MainCameraRay(glm::vec2 pixel) {
    PointerRay ray;
    if (CameraComponent* camera = CameraComponent::Main()) {
        const Ray r = camera->ScreenPointToRay(pixel);
        ray = {r.origin, r.direction};
    }
    return ray;
}

}  // namespace Engine
