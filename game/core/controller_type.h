#pragma once

#include <cstdint>

namespace Corvanta::InputSystem {

/// The touch control scheme a game is configured for; the tutorial page shown is value - 1 (none for None).
enum class ControllerType : int32_t {
    None = 0,
    Tap = 1,
    HoldDown = 2,
    Swipe = 3,
    Swerve = 4,
    HorizontalSwerve = 5
};

}  // namespace Corvanta::InputSystem
