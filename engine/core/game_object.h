#pragma once
// The scene graph node: a name, an active flag, one transform, children and components.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace Engine {

class Scene;

namespace Detail {
/// Whether each dynamic type met is a T, keyed by its type_info's address
/// (open addressing, kept at most half full).
class TypeAnswers {
public:
    /// The answer for `type`, or nullptr when it was never asked.
    const bool* Find(const std::type_info* type) const {
        for (size_t slot = Slot(type, slots_.size()); slots_[slot].type; slot = (slot + 1) % slots_.size())
            if (slots_[slot].type == type) return &slots_[slot].is;
        return nullptr;
    }
    void Add(const std::type_info* type, bool is) {
        if (2 * (used_ + 1) > slots_.size()) {
            std::vector<Entry> old(slots_.size() * 2);
            old.swap(slots_);
            for (const Entry& e : old)
                if (e.type) Place(e);
        }
        Place(Entry{type, is});
        ++used_;
    }

private:
    struct Entry {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    static size_t Slot(const std::type_info* type, size_t size) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 32) %
               size;
    }
    void Place(const Entry& e) {
        size_t slot = Slot(e.type, slots_.size());
        while (slots_[slot].type) slot = (slot + 1) % slots_.size();
        slots_[slot] = e;
    }
    std::vector<Entry> slots_ = std::vector<Entry>(64);
    size_t used_ = 0;
};
}  // namespace Detail

/// `component` as a T, or nullptr. Scene walks ask this of hundreds of
/// components a frame; each dynamic type is put to dynamic_cast once per
/// thread and the answer kept, so a walk costs a table look-up per component
/// instead of a comparison of type names.
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (!std::is_base_of_v<Component, T> || std::is_same_v<std::remove_cv_t<T>, Component>) {
        return dynamic_cast<T*>(component);
    } else {
        thread_local Detail::TypeAnswers answers;
        const std::type_info* type = &typeid(*component);
        if (const bool* is = answers.Find(type)) return *is ? static_cast<T*>(component) : nullptr;
        T* cast = dynamic_cast<T*>(component);
        answers.Add(type, cast != nullptr);
        return cast;
    }
}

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
            if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    }
    /// Depth first, this object first.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        CollectInChildren<T>(out, includeInactive);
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
    /// GetComponentsInChildren below an object known to be active (or with `includeInactive`).
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        GetComponents<T>(out);
        for (const auto& child : children_)
            if (includeInactive || child->activeSelf_) child->CollectInChildren<T>(out, includeInactive);
    }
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
