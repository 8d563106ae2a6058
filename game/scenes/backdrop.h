#pragma once
// What surrounds every level: the gradient background cycling through the palette, and the post-process
// volume.

#include "engine/core/scene.h"
#include "game/scenes/game_config.h"

namespace Socketfall {

/// Adds the background (with its ColorController) and the post-process volume to `scene`.
void AddBackdrop(Engine::Scene& scene, const GameConfig& config);

}  // namespace Socketfall
