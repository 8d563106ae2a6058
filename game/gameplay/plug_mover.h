#pragma once
// Drag a plug with one finger: it stays a physical body, steered each physics
// step towards the point under the pointer, and held by a high drag at rest.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera_component.h"

class PlugMover : public Engine::Component {
public:
    /// The main camera, taken at start.
    Engine::Handle<Engine::CameraComponent> _mainCam;
    /// Plug position minus the pointer's world point when the drag began.
    glm::vec3 _mOffset{0.0f};
    /// The plug's own rigid body.
    Engine::Handle<Engine::Rigidbody> _rb;
    /// Camera depth of the plug when the drag began.
    float _mZCoord = 0.0f;
    /// Drag speed factor: metres per second = MoveSpeed x physics step length.
    float MoveSpeed = 1250.0f;
    /// A drag is in progress.
    bool _drag = false;

    /// Linear drag while the plug rests.
    static constexpr float kRestDrag = 120.0f;
    /// Linear drag while it is dragged.
    static constexpr float kDragDrag = 30.0f;

    /// Set-up: camera, body, resting drag.
    void Start() override;
    /// Begin drag, while the level is in play.
    void OnPointerDown(const Engine::PointerEventData& event) override;
    /// End drag, always.
    void OnPointerUp(const Engine::PointerEventData& event) override;
    /// Steers the plug towards the pointer while dragging.
    void FixedUpdate() override;
    /// A light pulse when it bumps into another plug.
    void OnCollisionEnter(const Engine::CollisionEvent& event) override;
    /// The world point under the pointer at the depth the drag began at.
    glm::vec3 GetMouseWorldPos() const;

private:
    static bool GameState();
};
