#pragma once
// The authored configuration in data/config/*.json, read and checked once at start-up.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "game/audio/audio_manager.h"
#include "game/core/asset_manager.h"
#include "game/core/game_settings.h"
#include "game/economy/currency_manager.h"
#include "game/gameplay/booster_button.h"
#include "game/gameplay/color_controller.h"
#include "game/levels/level_data.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_shelf.h"

namespace Socketfall {

/// Limits of the config files, checked at load (see data/config/README.md).
inline constexpr size_t kMaxLevels = 1000;
inline constexpr size_t kMaxCurrencies = 16;
inline constexpr size_t kMaxPaletteColors = 256;
inline constexpr size_t kMaxAssetRows = 1000;
/// Boosters the HUD's bottom row has room for, and the dearest price one may ask.
inline constexpr size_t kMaxBoosters = 4;
inline constexpr int kMaxBoosterPrice = 1000000;
/// Longest panel delay in game_settings.json, seconds.
inline constexpr float kMaxPanelDelay = 60.0f;
/// The second chance's price (coins) and the seconds it gives back, at most: no more than an attempt.
inline constexpr int kMaxSecondChancePrice = 1000000;
inline constexpr int kMaxSecondChanceSeconds = 120;

struct GameConfig {
    /// The data folder everything was read from, with a trailing separator.
    std::string dataDir;
    Corvanta::Managers::EditorGameSettings settings;
    std::vector<Corvanta::Managers::Currencies::Currency> currencies;
    /// The asset lists as authored (prefab values name templates of the template library).
    Corvanta::Managers::AssetManager assets;
    /// The catalogue's authored fields; levelPrefabs are filled from `levels`.
    Corvanta::Managers::LevelManager catalogue;
    /// Every level of the catalogue; a level's file is read when the level is first asked for.
    LevelShelf levels;
    /// The background palette and how the background moves through it.
    std::shared_ptr<const ColorPalette> palette;
    float paletteDelta = 0.01f;
    float backgroundTransitionSpeed = 0.6f;
    /// The mixer's groups and exposed parameters (sounds.json "mixer").
    Engine::Audio::MixerDef mixer;
    /// The sound table, one entry per AudioID in order; clips stay empty until DecodeSounds.
    Corvanta::Managers::Audio::ScriptableAudio sounds = Corvanta::Managers::Audio::ScriptableAudio::Silent();
    /// Each entry's clip file, relative to the data folder (empty: no clip).
    std::vector<std::string> soundFiles;
    std::string soundMixerGroup = "sound";
    std::string musicMixerGroup = "music";
    /// The boosters of the HUD's bottom row (boosters.json), in slot order.
    std::vector<Boosters::BoosterDef> boosters;
    /// Not authored: the day whose daily puzzle the run starts with ("YYYY-MM-DD",
    /// socketfall --daily); empty starts with the stored level.
    std::string dailyAtStart;
    /// Not authored: the developer's keys answer (socketfall --debug-keys).
    bool debugKeys = false;

    /// Reads game_settings.json, currencies.json, assets.json, palette.json, sounds.json,
    /// boosters.json and levels.json, and checks that every level file it lists is there. Throws
    /// ConfigError naming the file and field. Level files are read when their level is first asked
    /// for (which throws ConfigError for a bad one); sound files are only named here, DecodeSounds
    /// reads them.
    static GameConfig Load(const std::string& dataDir);
    /// Decodes every clip of the sound table, once. Throws ConfigError naming the entry and file.
    /// With `musicLater`, the music entries are left without a clip: the web page fetches
    /// the music after its first frame and hands it to AudioManager::AttachMusic.
    void DecodeSounds(bool musicLater = false);
};

/// Reads `dataDir`/config/boosters.json into booster rows sorted by slot.
/// Throws ConfigError naming the file and field.
std::vector<Boosters::BoosterDef> LoadBoosters(const std::string& dataDir);

}  // namespace Socketfall
