#pragma once
// A won level's stars: from the countdown seconds the win used and the
// level's thresholds, kept in the save with the best time, shown on the win panel.

#include <cstdint>
#include <string>

#include "game/core/event_args.h"
#include "game/core/hx_behaviour.h"
#include "game/levels/level_data.h"

/// On the level's root (the level builder puts it there). At LevelSuccess it
/// rates the win once: the countdown seconds used (the attempt's 120 s, plus
/// any the second chance gave back, less the time left) against `thresholds`;
/// keeps the records under the level's catalogue index (RecordWin, never
/// lowering them) and hands the result to the win panel. A win with the timer
/// switched off at any moment of the attempt is not rated: the clock stood
/// still, so its time says nothing. Main thread only.
class LevelStars : public Corvanta::Managers::Game::HXBehaviour {
public:
    /// The level's thresholds (StarThresholdsOf its data).
    Socketfall::StarThresholds thresholds;
    /// Catalogue index the records are kept under: the hub's lastLoadedLevelIndex at
    /// load; below 0 the win is shown but nothing is kept.
    int32_t catalogueIndex = -1;
    /// The daily level's date as eight digits (the hub's dailyDate at load);
    /// when set the records are kept under its daily keys instead.
    std::string dailyDate;

    /// Takes the level's catalogue index; listens to LevelSuccess and LevelContinue.
    void OnSceneLoadComplete() override;
    /// Notes a moment with the timer switched off.
    void Update() override;
    /// LevelSuccess: rates the win (once per level).
    void Rate(Corvanta::Managers::Events::EventArgs* args);
    /// LevelContinue: the seconds given back count as used.
    void Continued(Corvanta::Managers::Events::EventArgs* args);

private:
    float secondsGiven_ = 0.0f;
    bool timerWasOff_ = false;
    bool rated_ = false;
};
