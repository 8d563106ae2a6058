#pragma once
// Drag a plug with one finger: it stays a physical body, steered each physics
// step towards the point under the pointer, and held by a high drag at rest.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera_component.h"
#include "engine/tween/tween_handle.h"

class DetectionPoint;
class HoldingTray;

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

    /// The plug's place on the shelf (world): where it flies back to whenever
    /// it is let go unseated or leaves the play volume. Set by the level
    /// builder; a plug without one takes its position at start.
    glm::vec3 homePosition{0.0f};
    bool hasHome = false;
    /// Switched on by the shelf's queue: it flies to its place as it starts.
    bool slideInOnStart = false;
    /// World x range of the shelf's top: a plug sinking beside it has been
    /// pushed off its end.
    float shelfLeft = -1.0e9f;
    float shelfRight = 1.0e9f;
    /// The level's holding tray, when it has one: let go over it, the plug is parked there.
    Engine::Handle<HoldingTray> holding;

    /// Linear drag while the plug rests.
    static constexpr float kRestDrag = 120.0f;
    /// Linear drag while it is dragged.
    static constexpr float kDragDrag = 30.0f;

    /// Seconds of the flight back to the shelf.
    static constexpr float kReturnTime = 0.35f;
    /// Seconds of the shake a refused plug gives before it flies back.
    static constexpr float kShakeTime = 0.3f;
    /// A plug this far below its shelf place has fallen out of play.
    static constexpr float kFallDistance = 0.8f;
    /// A plug this far from its shelf place has left the play volume.
    static constexpr float kStrayDistance = 8.0f;

    /// Set-up: camera, body, resting drag.
    void Start() override;
    /// Begin drag, while the level is in play and the plug is free (not under
    /// another plug of its pile: that press makes the pile wobble).
    void OnPointerDown(const Engine::PointerEventData& event) override;
    /// End drag, always; a plug a socket has taken keeps the body its socket set.
    /// Let go unseated over the holding tray, it is parked there (HoldingTray::Park);
    /// anywhere else it flies back to its place (on the shelf or the holding tray).
    void OnPointerUp(const Engine::PointerEventData& event) override;
    /// Steers the plug towards the pointer while dragging it free.
    void FixedUpdate() override;
    /// A light pulse when it bumps into another plug.
    void OnCollisionEnter(const Engine::CollisionEvent& event) override;
    /// The world point under the pointer at the depth the drag began at.
    glm::vec3 GetMouseWorldPos() const;

    /// A socket of another shape felt the plug enter while the player held
    /// it: letting go there shakes the plug before it flies back.
    void RefusedBy(DetectionPoint& socket);
    /// Flies the plug back to its shelf place (nothing when it is there or
    /// taken by a socket). It can be grabbed again at once.
    void ReturnToShelf();
    /// Shakes the plug where it is, then flies it back.
    void ShakeAndReturn();
    /// True while the plug flies back or shakes.
    bool Returning() const { return returning_; }
    /// True while the plug is free: not seated, not carried off by a dropped stage, not smashed.
    bool InPlay() const;
    /// True when a press on the plug starts a drag: it is in play, not under a
    /// cover and not under another plug of its pile.
    bool Takeable() const;
    /// The hammer smashed the stage this plug was waiting for: it leaves play
    /// for good (out of the player's hand if held), and one standing in the
    /// level hops up, shrinks away and switches off; one still waiting off the
    /// shelf simply never comes. Its place on the shelf is free at once.
    void Smash();
    /// True once Smash ran.
    bool Smashed() const { return smashed_; }

    /// Seconds a smashed plug takes to shrink away.
    static constexpr float kSmashTime = 0.45f;

private:
    static bool GameState();
    void StopReturn();
    bool OutOfPlayVolume() const;
    bool StrandedAwayFromHome();

    /// A plug that moved less than kRestTolerance over kRestSteps physics
    /// steps is at rest; at rest farther than kStrandedDistance from its
    /// place it is stranded.
    static constexpr float kRestTolerance = 0.01f;
    static constexpr int kRestSteps = 30;
    static constexpr float kStrandedDistance = 0.3f;
    glm::vec3 restAnchor_{0.0f};
    int restSteps_ = 0;

    bool returning_ = false;
    bool smashed_ = false;
    Engine::TweenHandle returnTween_;
    Engine::Handle<DetectionPoint> refusedBy_;
};

/// "The free plug that fits this socket", as the hint, the bot and the probe ask
/// it: `plug` can be taken now and has the shape `socket` takes.
bool FreePlugFits(const PlugMover& plug, const DetectionPoint& socket);
