#pragma once
// Reward effects: currency is credited when its effect ends, never on the spot.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Corvanta::Managers {

/// A scene component of the manager scene, reached through the hub.
class CurrencyDropManager : public Engine::Component {
public:
    /// Seconds a flying coin takes to reach the HUD counter.
    static constexpr float kFlyTime = 1.0f;
    /// Where a flying coin ends while the HUD has no counter to aim at (screen pixels).
    glm::vec3 counterPoint{70.0f, 900.0f, 0.0f};

    /// A coin flies from the screen point of `flyPosition` to the HUD counter;
    /// `increasingAmount` of currency `currencyElementId` is earned when it
    /// arrives. CheckBuy is raised at once.
    void FlyCurrency(glm::vec3 flyPosition, int32_t increasingAmount, int32_t currencyElementId);
};

}  // namespace Corvanta::Managers
