#pragma once
// Weak references to engine objects: a slot index plus a generation.
// A handle reads as empty once its object is destroyed, so anything that can
// outlive its target (tweens, delayed actions, routines, bus callbacks) holds
// one of these instead of a raw pointer.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine {

class Object;

/// Identity of a live engine object. Index 0 is never handed out, so a
/// default-constructed id means "none".
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNone() const { return index == 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

/// Slot table of live objects. Owned by the running Application; main thread only.
class ObjectRegistry {
public:
    ObjectRegistry();

    /// Gives `object` a fresh id. The pointer must stay valid until Release.
    ObjectId Add(Object* object);
    /// Frees the slot; every handle to `id` reads as empty from now on.
    void Release(ObjectId id);
    /// The object behind `id`, or nullptr when it is gone (or `id` is none).
    Object* Find(ObjectId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    bool IsAlive(ObjectId id) const { return Find(id) != nullptr; }
    /// Number of live objects.
    size_t Count() const { return live_; }
    /// How many objects have been freed so far; a change means some handle may have gone empty.
    uint64_t ReleaseCount() const { return releases_; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    uint64_t releases_ = 0;
};

/// The registry of the running application (see Application::Current).
ObjectRegistry& CurrentRegistry();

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
