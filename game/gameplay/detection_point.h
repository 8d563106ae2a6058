#pragma once
// A socket: a trigger zone on a stage that takes in one pin of its shape and seats it.

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/collision_events.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/tween/tween_handle.h"
#include "game/art/shape_type.h"

class DetectionPoint : public Engine::Component {
public:
    /// The only shape this socket accepts.
    ShapeType _requiredType = ShapeType::Cube;
    /// The socket holds a pin; never cleared.
    bool closed = false;
    /// A padlock holds the socket shut (SocketLocks): it takes no pin until it opens.
    bool locked = false;
    /// Open, unlocked and empty: a pin of its shape would be taken now.
    bool TakesPlugs() const { return !closed && !locked; }
    /// The accepted pin's object.
    Engine::Handle<Engine::GameObject> activePin;
    /// Hover point the pin first moves to; the poke effect shows here.
    Engine::Handle<Engine::GameObject> liftPos;
    /// Renderer of the stage body, read for the pin-colour step.
    Engine::Handle<Engine::MeshRenderer> _stagemeshrenderer;
    /// Seat point the pin finally rests at.
    Engine::Handle<Engine::GameObject> downPos;
    /// The ring drawn around the hole; it flashes red when it refuses a plug.
    Engine::Handle<Engine::MeshRenderer> rim;

    /// Seconds of the lift and of the lowering move.
    static constexpr float kMoveTime = 0.25f;
    /// Height of the arc a pin flown in by the magnet rises over, world units.
    static constexpr float kFlightArc = 1.2f;
    /// Coins a seated pin pays.
    static constexpr int kReward = 10;

    /// The acceptance rule: a free pin of the right shape is taken over; a wrong shape only buzzes.
    void OnTriggerEnter(const Engine::TriggerEvent& event) override;
    /// Takes `pin` in and seats it: the path of every seated plug. With a
    /// `flight` the pin first arcs to the socket over that many seconds (the
    /// magnet); without, it was caught in the socket's trigger.
    void Take(Engine::GameObject& pin, float flight);
    /// Second half of the seating move: lowers the pin into the seat.
    void SnapDown();
    /// True when a plug centred at `world` overlaps the socket's trigger.
    bool Covers(glm::vec3 world) const;
    /// The rim flashes red and the refusal buzz plays.
    void FlashRefusal();

    /// Rim colour of a refusal and the seconds it takes to fade back.
    static constexpr glm::vec4 kRefusedColor{0.95f, 0.18f, 0.16f, 1.0f};
    static constexpr float kFlashTime = 0.45f;

private:
    void Settle();
    /// Where `marker` is in the socket's own space; the socket's centre when it is gone.
    glm::vec3 LocalPoint(const Engine::GameObject* marker) const;
    std::optional<glm::vec4> rimColor_;
    /// The reward owed for the pin taken in (0 before one is).
    uint64_t rewardId_ = 0;
    Engine::TweenHandle flash_;
};
