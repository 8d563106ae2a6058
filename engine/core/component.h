#pragma once
// Behaviour attached to a game object, with the lifecycle hooks the frame loop calls.

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Engine {

class GameObject;
class Transform;
struct TriggerEvent;
struct CollisionEvent;
struct PointerEventData;

/// A component lives on exactly one GameObject, which owns it.
///
/// Lifecycle, in order: Awake (once, when its object first becomes active in a
/// loaded scene), OnEnable (each time it becomes active and enabled), Start
/// (once, before its first Update), then per frame FixedUpdate (per physics
/// step) / Update / LateUpdate, OnDisable, and OnDestroy (once, only if it was
/// awoken). Within one activation, a parent's components run their Awake and
/// OnEnable before their children's.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *owner_; }
    Transform& GetTransform() const;

    /// The component's own switch; it runs only when enabled and its object is active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    /// Starts a routine owned by this component: it runs at once up to its
    /// first wait, then resumes once per frame. It stops when this component's
    /// object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Called after a physics step when this object's collider entered a trigger, or a body entered ours.
    virtual void OnTriggerEnter(const TriggerEvent& event) {}
    /// Called after a physics step when a contact between two solid colliders began.
    virtual void OnCollisionEnter(const CollisionEvent& event) {}
    /// The primary pointer went down on this object's collider.
    virtual void OnPointerDown(const PointerEventData& event) {}
    /// The pointer that went down on this object's collider was released (anywhere).
    virtual void OnPointerUp(const PointerEventData& event) {}

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Application;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
};

}  // namespace Engine
