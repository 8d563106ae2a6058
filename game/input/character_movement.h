#pragma once
// A character walked with the on-screen joystick.

#include "engine/core/handle.h"
#include "game/core/event_args.h"
#include "game/core/hx_behaviour.h"

namespace Engine {
class AnimationParameters;
}

namespace Corvanta::InputSystem {

class CharacterController;
class Joystick;

/// Authored tuning of a walking character.
struct PlayerScriptable {
    /// Walking speed: the controller moves Speed / 5 metres per second at full stick.
    float Speed = 5.0f;
    /// Seconds the heading takes to settle on the stick's direction.
    float turnSmoothTime = 0.2f;
};

/// Walks its object on the ground with the joystick's axes and turns it
/// towards the stick. Inert until LevelStart (registered with the automatic
/// unregistration, so it ends with the level).
class CharacterMovement : public Managers::Game::HXBehaviour {
public:
    /// Target heading, degrees about world up (0 faces +z, positive turns clockwise seen from above).
    float rotAngle = 0.0f;
    /// State of the heading smoothing, degrees per second.
    float turnnSmoothVelocity = 0.0f;
    /// Taken from the object at level start.
    CharacterController* controller = nullptr;
    /// Spare input fields.
    float inputHorizontal = 0.0f, inputVertical = 0.0f;
    /// The joystick whose axes drive the character. Authored.
    Engine::Handle<Joystick> dynamicJoystick;
    /// Tuning. Authored.
    const PlayerScriptable* _playerScriptable = nullptr;
    /// The animator on a child object: "Run" (bool) and "Speed" (float). Authored.
    Engine::Handle<Engine::AnimationParameters> anim;
    bool canPlay = false;

    /// World height the character walks at, metres.
    static constexpr float kWalkHeight = 0.85f;

    void OnSceneLoadComplete() override;
    void StartPlayer(Managers::Events::EventArgs* args);
    void GetInTurret(Managers::Events::EventArgs* args);
    void GetOutTurret(Managers::Events::EventArgs* args);
    void Update() override;
};

}  // namespace Corvanta::InputSystem
