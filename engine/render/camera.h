#pragma once
// Perspective camera and the conversions between world space and screen
// pixels. The camera looks along its local +Z with +X to the right of the
// screen and +Y up, matching Transform::Forward/Right/Up. Screen pixels have
// their origin at the lower-left corner, like pointer events.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

/// A half-line in world space; `direction` is unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    /// The point `distance` world units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Perspective camera; a value type the game fills in each frame.
class Camera {
public:
    void SetPosition(glm::vec3 position) { position_ = position; }
    glm::vec3 Position() const { return position_; }
    void SetRotation(glm::quat rotation) { rotation_ = glm::normalize(rotation); }
    glm::quat Rotation() const { return rotation_; }
    /// Turns the camera to face `target` with `up` as close to screen-up as possible.
    void LookAt(glm::vec3 target, glm::vec3 up = glm::vec3(0.0f, 1.0f, 0.0f));

    /// Vertical field of view in degrees.
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float FieldOfView() const { return fieldOfView_; }
    /// Near and far clip distances in world units along the view direction.
    void SetClipPlanes(float nearClip, float farClip) {
        near_ = nearClip;
        far_ = farClip;
    }
    float NearClip() const { return near_; }
    float FarClip() const { return far_; }
    /// Viewport size in pixels; the aspect ratio follows it.
    void SetViewportSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int ViewportWidth() const { return width_; }
    int ViewportHeight() const { return height_; }
    /// Width over height of the viewport.
    float Aspect() const {
        return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
    }

    /// World direction the camera looks along.
    glm::vec3 Forward() const { return rotation_ * glm::vec3(0.0f, 0.0f, 1.0f); }
    /// World direction of screen-right.
    glm::vec3 Right() const { return rotation_ * glm::vec3(1.0f, 0.0f, 0.0f); }
    /// World direction of screen-up.
    glm::vec3 Up() const { return rotation_ * glm::vec3(0.0f, 1.0f, 0.0f); }

    /// World to GL eye space (eye space looks down -Z, as GL projections expect).
    glm::mat4 ViewMatrix() const;
    /// Eye space to clip space, GL depth range.
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    /// (x, y) in pixels from the lower-left corner and z = distance in front
    /// of the camera along Forward (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    /// The world point at pixel (x, y) and `screen.z` units in front of the camera along Forward.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    /// The ray from the near plane through pixel (x, y), pointing away from the camera.
    Ray ScreenPointToRay(glm::vec2 pixel) const;

private:
    glm::vec3 position_{0.0f, 0.0f, -10.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView_ = 60.0f;
    float near_ = 0.1f;
    float far_ = 100.0f;
    int width_ = 540;
    int height_ = 960;
};

}  // namespace Engine
