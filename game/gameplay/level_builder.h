#pragma once
// Turns a level's data into its objects.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/levels/level_data.h"
#include "game/levels/level_shelf.h"

namespace Socketfall {

/// The level's object tree: a root with LevelPrefab, the in-game manager's
/// object, one object per stage with its sockets as direct children, the plugs
/// and their shelf.
std::unique_ptr<Engine::GameObject> BuildLevelObject(const LevelData& level);

/// The template that builds a fresh copy of the level.
std::shared_ptr<Engine::Template> MakeLevelTemplate(const std::shared_ptr<const LevelData>& level);
/// The same for the one level of `level`, read when the template is first built.
std::shared_ptr<Engine::Template> MakeLevelTemplate(const LevelShelf& level);

}  // namespace Socketfall
