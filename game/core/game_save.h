#pragma once
// The game's save as its managers reach it, and the one owner of the level
// progression's place in it.

#include <cstdint>

#include "engine/core/application.h"
#include "engine/storage/key_value_store.h"

namespace Corvanta::Managers {

/// The running application's save; std::logic_error when none was set.
inline Engine::KeyValueStore& Store() {
    return Engine::Application::Current().Store();
}

/// The main progression's place: how many of its levels were won (0 before the
/// first win), kept under "Level". The progression (GameManager) advances it on
/// a win; everything else only reads it, through these.
namespace LevelProgress {

/// The save key.
inline constexpr const char* kKey = "Level";

/// The stored place, 0 when there is none yet.
inline int32_t Stored(const Engine::KeyValueStore& store) {
    return store.GetInt(kKey, 0);
}
inline int32_t Stored() {
    return Stored(Store());
}
/// Whether a place was stored at all (a fresh save has none).
inline bool IsStored(const Engine::KeyValueStore& store) {
    return store.HasKey(kKey);
}
/// Stores the place; only the progression advances it.
inline void Set(Engine::KeyValueStore& store, int32_t level) {
    store.SetInt(kKey, level);
}

}  // namespace LevelProgress

}  // namespace Corvanta::Managers
