#pragma once
// The touch input scheme of the template (joystick or swerve).

#include "engine/core/component.h"

namespace Corvanta::Managers {

/// A scene component of the manager scene.
class InputManager : public Engine::Component {
public:
    void Initialize();
};

}  // namespace Corvanta::Managers
