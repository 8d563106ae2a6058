#pragma once

#include <cstdint>

namespace Corvanta::InputSystem {

/// The touch control scheme a game is configured for.
enum class ControllerType : int32_t { Joystick = 0, Swerve = 1 };

}  // namespace Corvanta::InputSystem
