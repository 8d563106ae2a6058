#pragma once
// The game's scenes, built in code from the authored configuration the way an
// editor would: "ManagerScene", "LevelLoaderScene", "EmptyScene", the shared
// level scene and, in Scene mode, one scene per level file.

#include <memory>

#include "engine/core/scene_manager.h"
#include "game/audio/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/economy/settings_manager.h"
#include "game/pool/pooling_manager.h"
#include "game/scenes/game_config.h"

namespace Socketfall {

/// How a build starts (both end in MainManager::Initialize running once).
enum class StartPath {
    /// Load "ManagerScene"; the hub starts when the publisher SDK reports ready.
    ManagerScene,
    /// Load "EmptyScene", whose SceneUnloader brings in the manager scene and starts the hub.
    EmptyScene,
};

/// The data assets of one run, shared by the scenes that reference them.
struct GameAssets {
    Corvanta::Managers::EditorGameSettings settings;
    Corvanta::Managers::CurrencyManager currencyManager;
    Corvanta::Managers::SettingsManager settingsManager;
    Corvanta::Managers::AssetManager assetManager;
    Corvanta::Managers::ShopManager shopManager;
    Corvanta::Managers::LevelManager levelManager;
    /// The pool rows of data/config/pool.json.
    Corvanta::Managers::Pool::ScriptablePooling pooling;
    /// The run's sound table (entries keep their ramp state for the run).
    Corvanta::Managers::Audio::ScriptableAudio scriptableAudio;
};

/// Registers every scene with `scenes`; the builders keep `config` and the
/// returned assets alive for as long as the scene manager lives. Reads the
/// pool rows from the configuration's data folder, if it has one (throws
/// ConfigError naming the file and field).
std::shared_ptr<GameAssets> RegisterGameScenes(Engine::SceneManager& scenes,
                                               std::shared_ptr<const GameConfig> config,
                                               StartPath start = StartPath::ManagerScene);

/// Loads the first scene of `start`.
void StartGame(Engine::SceneManager& scenes, StartPath start = StartPath::ManagerScene);

}  // namespace Socketfall
