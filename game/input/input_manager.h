#pragma once
// The touch input scheme of the template (joystick or swerve).

#include "engine/core/component.h"

namespace Corvanta::InputSystem {
class InputControl;
}

namespace Corvanta::Managers {

/// A scene component of the manager scene, started last by the hub.
class InputManager : public Engine::Component {
public:
    /// The active scheme (authored); none means the game takes no template touch input.
    InputSystem::InputControl* controlSystem = nullptr;

    /// Initializes the scheme, then lets it catch touches.
    void Initialize();
};

/// An empty component with no behaviour.
class MobileInputManager : public Engine::Component {};

}  // namespace Corvanta::Managers
