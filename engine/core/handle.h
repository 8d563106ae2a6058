#pragma once
// Weak references to engine objects: a slot index plus a generation
// (engine/core/generational_id.h has the rule, "owner gone" included).
// A handle reads as empty once its object is destroyed, so anything that can
// outlive its target (tweens, delayed actions, routines, bus callbacks) holds
// one of these instead of a raw pointer.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/generational_id.h"

namespace Engine {

class Object;

struct ObjectTag;
/// Identity of a live engine object (see generational_id.h for the rule).
using ObjectId = GenerationalId<ObjectTag>;

/// Slot table of live objects. Owned by the running Application; main thread only.
class ObjectRegistry {
public:
    /// Gives `object` a fresh id. The pointer must stay valid until Release.
    ObjectId Add(Object* object) { return slots_.Add(object); }
    /// Frees the slot; every handle to `id` reads as empty from now on.
    void Release(ObjectId id) {
        if (slots_.Release(id)) ++releases_;
    }
    /// The object behind `id`, or nullptr when it is gone (or `id` is none).
    Object* Find(ObjectId id) const { return slots_.Find(id); }
    bool IsAlive(ObjectId id) const { return Find(id) != nullptr; }
    /// Number of live objects.
    size_t Count() const { return slots_.Count(); }
    /// How many objects have been freed so far; a change means some handle may have gone empty.
    uint64_t ReleaseCount() const { return releases_; }

private:
    SlotTable<Object, ObjectTag> slots_;
    uint64_t releases_ = 0;
};

/// The registry of the running application (see Application::Current).
ObjectRegistry& CurrentRegistry();
/// Same, or nullptr when no application is running.
ObjectRegistry* CurrentRegistryOrNull();

/// A weak, typed reference to an engine object or component.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// From a live object; a null pointer gives an empty handle.
    Handle(T* object);

    /// The object, or nullptr when it has been destroyed.
    T* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    ObjectId Id() const { return id_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

private:
    ObjectId id_;
};

}  // namespace Engine
