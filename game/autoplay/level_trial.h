#pragma once
// One level played on its own by the autoplay bot, headless, from a fresh
// save: how a designer learns what a level asks of a person.

#include <memory>

#include "game/autoplay/autoplay_player.h"
#include "game/scenes/game_config.h"

namespace Socketfall {

struct LevelTrial {
    bool won = false;
    /// Countdown seconds the level took.
    float seconds = 0.0f;
    /// Seconds left on the countdown at the end.
    float timeLeft = 0.0f;
    /// Drops the bot aimed off and retried.
    int misses = 0;
};

/// Plays level `index` of `config` (its catalogue order) at `pace` with a
/// generator seeded with `seed`, stepping 60 frames per second.
LevelTrial PlayLevelTrial(const GameConfig& config, size_t index, AutoplayPace pace, uint32_t seed = 1);

/// The same level played by `seeds` different people (seeds 1..seeds).
struct PaceFigures {
    /// Median countdown seconds over the wins (0 when none was won).
    float medianSeconds = 0.0f;
    int won = 0;
    int played = 0;
};
PaceFigures PlayLevelTrials(const GameConfig& config, size_t index, AutoplayPace pace, int seeds);

}  // namespace Socketfall
