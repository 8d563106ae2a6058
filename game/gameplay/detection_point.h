#pragma once
// A socket: a trigger zone on a stage that takes in one pin of its shape and seats it.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/collision_events.h"
#include "engine/scene/mesh_renderer.h"
#include "game/art/shape_type.h"

class DetectionPoint : public Engine::Component {
public:
    /// The only shape this socket accepts.
    ShapeType _requiredType = ShapeType::Cube;
    /// The socket holds a pin; never cleared.
    bool closed = false;
    /// The accepted pin's object.
    Engine::Handle<Engine::GameObject> activePin;
    /// Hover point the pin first moves to; the poke effect shows here.
    Engine::Handle<Engine::GameObject> liftPos;
    /// Renderer of the stage body, read for the pin-colour step.
    Engine::Handle<Engine::MeshRenderer> _stagemeshrenderer;
    /// Seat point the pin finally rests at.
    Engine::Handle<Engine::GameObject> downPos;

    /// Seconds of the lift and of the lowering move.
    static constexpr float kMoveTime = 0.25f;
    /// Coins a seated pin pays.
    static constexpr int kReward = 10;

    /// The acceptance rule: a free pin of the right shape is taken over; a wrong shape only buzzes.
    void OnTriggerEnter(const Engine::TriggerEvent& event) override;
    /// Second half of the seating move: lowers the pin into the seat.
    void SnapDown();

private:
    void Settle();
};
