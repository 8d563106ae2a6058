#pragma once
// The pool rows in data/config/pool.json and the templates they name.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene.h"
#include "game/pool/pooling_manager.h"

namespace Corvanta::Managers::Pool {

/// Most objects a pool may create at start-up (objectCount in pool.json).
inline constexpr int kMaxPoolObjects = 1000;

/// The pooled template of that name ("Poke", "Poof", "CurrencyIcon", ...), or null.
std::shared_ptr<Engine::Template> FindPoolTemplate(std::string_view name);

/// Reads `dataDir`/config/pool.json; throws Socketfall::ConfigError naming the file and field.
ScriptablePooling LoadPoolData(const std::string& dataDir);

}  // namespace Corvanta::Managers::Pool
