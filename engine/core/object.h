#pragma once
// Base of everything that lives in a scene: game objects and components.

#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace Engine {

/// An engine object with a name and an id in the current registry.
/// Construction registers it with CurrentRegistry(); destruction frees the id,
/// so every Handle to it reads as empty afterwards.
class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// True once Destroy has been asked for (the object may still be in memory
    /// until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

protected:
    friend class SceneManager;
    friend class GameObject;
    bool destroyRequested_ = false;
    /// Set while its destroy hooks run, so a second destroy of the same object is ignored.
    bool destroying_ = false;

private:
    ObjectRegistry* registry_;
    ObjectId id_;
    std::string name_;
};

/// Makes `registry` the one CurrentRegistry() returns; the Application does
/// this for its own registry. Returns the previous one.
ObjectRegistry* SetCurrentRegistry(ObjectRegistry* registry);

template <class T>
Handle<T>::Handle(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}

template <class T>
T* Handle<T>::Get() const {
    if (id_.IsNone()) return nullptr;
    // The owner of every object is the running application's registry: with
    // none running, the object is gone with it.
    ObjectRegistry* registry = CurrentRegistryOrNull();
    if (!registry) return nullptr;
    Object* object = registry->Find(id_);
    return object ? static_cast<T*>(object) : nullptr;
}

}  // namespace Engine
