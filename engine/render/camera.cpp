/*
 * Builds the view and projection matrices and converts between world points and pixels. The point
 * conversions work directly from position, rotation, field of view and viewport.
 * WorldToScreenPoint and ScreenToWorldPoint undo each other for nonzero depth and a viewport with
 * positive sides, so a change to one needs its counterpart in the other.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

// `target` must differ from the camera's position, since a zero vector has no direction.
void Camera::LookAt(glm::vec3 target, glm::vec3 up) {
    const glm::vec3 forward = glm::normalize(target - position_);
    glm::vec3 right = glm::cross(up, forward);
    // Looking straight along `up` leaves no screen-right; any perpendicular will do.
    if (glm::dot(right, right) < 1e-10f) right = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), forward);
    // Reached when the view and `up` both run along Z, where the first fallback vanishes too.
    if (glm::dot(right, right) < 1e-10f) right = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), forward);
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(forward, right);
    rotation_ = glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

glm::mat4 Camera::ViewMatrix() const {
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position_) * glm::mat4_cast(rotation_);
    // The camera's +Z forward becomes GL's -Z forward.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView_), Aspect(), near_, far_);
}

// The default camera at (0, 0, -10) has the world origin at local (0, 0, 10), which gives (270,
// 480, 10) in its 540x960 viewport.
glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 local = glm::inverse(rotation_) * (world - position_);
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float depth = local.z;
    // Pure ratios instead of the clip-space divide, so points behind the camera
    // still get a sensible (mirrored) position and exact depth.
    const float ndcX = local.x / (depth * tanHalf * Aspect());
    const float ndcY = local.y / (depth * tanHalf);
    return {(ndcX * 0.5f + 0.5f) * static_cast<float>(width_),
            (ndcY * 0.5f + 0.5f) * static_cast<float>(height_), depth};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    const float ndcX = screen.x / static_cast<float>(width_) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(height_) * 2.0f - 1.0f;
    const glm::vec3 local(ndcX * tanHalf * Aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z);
    return position_ + rotation_ * local;
}

// near_ must be above zero: the direction runs from the camera to the near-plane point, and at
// zero the two would coincide.
Ray Camera::ScreenPointToRay(glm::vec2 pixel) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint(glm::vec3(pixel, near_));
    ray.direction = glm::normalize(ray.origin - position_);
    return ray;
}

}  // namespace Engine
