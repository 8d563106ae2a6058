#pragma once

#include <cstdint>

namespace Corvanta::InputSystem {

/// The touch control scheme a game is configured for; the tutorial panel shows hint value − 1.
enum class ControllerType : int32_t {
    None = 0,
    Tap = 1,
    HoldDown = 2,
    Swipe = 3,
    Swerve = 4,
    HorizontalSwerve = 5
};

/// The names of the values, in order, as authored data spells them.
inline constexpr const char* kControllerTypeNames[] = {"None",  "Tap",    "HoldDown",
                                                       "Swipe", "Swerve", "HorizontalSwerve"};

}  // namespace Corvanta::InputSystem
