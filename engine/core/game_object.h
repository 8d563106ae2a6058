#pragma once
// The scene graph node: a name, an active flag, one transform, children and components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace Engine {

class Scene;

/// A node of a scene. A scene owns its roots; every object owns its children
/// and its components. Objects built outside a scene (a template being made)
/// run no hooks until they are placed into a loaded scene.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    /// The object's own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// True when this object and all its parents are active.
    bool ActiveInHierarchy() const;
    /// Changes the own flag; components below run OnEnable/OnDisable as their
    /// effective state changes, and routines of deactivated components stop.
    void SetActive(bool active);

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    /// The scene this object is in, or nullptr while it is detached.
    Scene* GetScene() const;
    GameObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    GameObject& Child(size_t index) const { return *children_[index]; }
    /// Finds a direct child by name; nullptr if none.
    GameObject* FindChild(std::string_view name) const;

    /// Creates a child object at the parent's origin.
    GameObject& AddChild(std::string name);
    /// Takes ownership of a detached object tree as the last child.
    GameObject& AdoptChild(std::unique_ptr<GameObject> child, bool worldPositionStays = false);
    /// Moves this object under `newParent` (nullptr: a root of its scene).
    /// With `worldPositionStays` the world position, rotation and scale are kept.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);

    /// Adds a component; it is awoken at once when the object is active in a loaded scene.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>,
                      "AddComponent<T>: T must derive from Engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AttachComponent(std::move(owned));
        return ref;
    }

    /// The first component of type T on this object, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    }
    /// Depth first, this object first.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents<T>(out);
        for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        GetComponentsInChildren<T>(found, includeInactive);
        return found.empty() ? nullptr : found.front();
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(size_t index) const { return *components_[index]; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Application;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> component);
    bool InPlay() const;
    void SetSceneRecursive(Scene* scene);

    Transform transform_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace Engine
