#pragma once
// Level progression: which level comes next, stored under "Level" and "LevelList".

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "game/core/event_args.h"
#include "game/levels/level_list.h"

namespace Corvanta::Managers {

/// A component of the manager scene, referenced by the hub.
class GameManager : public Engine::Component {
public:
    /// Leading catalogue levels played only in the first pass.
    int32_t tutorialLevelCount = 0;
    /// Levels in the catalogue.
    int32_t totalLevelCount = 0;
    /// Whether each later pass is put in random order.
    bool shuffle = false;
    /// Catalogue indices of the levels that introduce one idea; like the
    /// tutorials they are played only in the first pass.
    std::vector<int32_t> introductionLevels;

    /// Registers LevelRestart, LevelFinish → LoadLevel; LevelSuccess; LevelLoaded; OnPause → Paused.
    void Initialize();
    /// Initializes the level's components, then raises LevelStart.
    void LevelLoaded(Events::EventArgs* args);
    /// Loads the loader scene again, which picks the level from the stored keys.
    void LoadLevel(Events::EventArgs* args);
    /// LevelFinish: leaves the daily puzzle (if one was played), then LoadLevel.
    void Finished(Events::EventArgs* args);
    /// Checkpoints the save while the game stands still.
    void Paused(Events::EventArgs* args);
    /// Advances "Level" and, at the end of a pass, stores a new "LevelList":
    /// not for a daily level, which stands outside the progression.
    /// the levels after the tutorials but for the introductions, optionally
    /// shuffled, never starting with the level just won.
    void LevelSuccess(Events::EventArgs* args);
    /// 0, 1, ..., totalLevelCount - 1.
    Scene::LevelList CreateLevelList() const;
    /// An OnHoldStart handler nothing registers: reports a level start to the SDK and raises LevelStart.
    void StartGame(Events::EventArgs* args);

private:
    int32_t JustPlayed(const Scene::LevelList& list, int32_t level) const;
    void AvoidReplay(Scene::LevelList& list, int32_t justPlayed, int32_t level) const;
};

}  // namespace Corvanta::Managers
