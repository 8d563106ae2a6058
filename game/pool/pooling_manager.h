#pragma once
// Ready-made scene objects handed out placed and switched on.

#include "engine/core/component.h"

namespace Corvanta::Managers {

/// A scene component of the manager scene.
class PoolingManager : public Engine::Component {
public:
    void Initialize();
};

/// Reward effects that credit currency when they end.
class CurrencyDropManager : public Engine::Component {};

}  // namespace Corvanta::Managers
