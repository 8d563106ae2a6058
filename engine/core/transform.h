#pragma once
// Position, rotation and scale of one game object in its parent's space.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class GameObject;

/// The transform every GameObject has exactly one of. World values are
/// computed from the parent chain on demand (scenes here hold a few hundred
/// objects at most, so nothing is cached).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& Owner() const { return owner_; }
    /// The parent's transform, or nullptr for a scene root.
    Transform* Parent() const;

    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) { localPosition_ = p; }
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat r) { localRotation_ = glm::normalize(r); }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) { localScale_ = s; }
    /// Local rotation as Euler angles in degrees (x, y, z).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    /// World-space position.
    glm::vec3 Position() const;
    void SetPosition(glm::vec3 world);
    /// World-space rotation.
    glm::quat Rotation() const;
    void SetRotation(glm::quat world);
    /// World-space scale, ignoring any skew from rotated non-uniform parents.
    glm::vec3 LossyScale() const;

    /// Local-to-world matrix.
    glm::mat4 LocalToWorld() const;
    glm::mat4 LocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const {
        return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
    }
    glm::vec3 InverseTransformPoint(glm::vec3 world) const {
        return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1));
    }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

private:
    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace Engine
