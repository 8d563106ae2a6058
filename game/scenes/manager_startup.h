#pragma once
// The hub's start-up sequence over the managers of every folder.

#include "game/core/main_manager.h"

namespace Socketfall {

/// Finds the menu manager in the loaded scenes and initializes the hub's
/// managers in the fixed order: currencies, settings, menu, SDK bridge, pool,
/// audio, level progression, input. Throws std::logic_error naming the first
/// reference the manager scene left unset. Install it as the hub's
/// `startManagers`.
void StartManagers(Corvanta::Managers::MainManager& hub);

}  // namespace Socketfall
