#pragma once
// The in-game manager: orders the stages front to back, highlights the front
// one, takes dropped stages out of play and declares the win.

#include <vector>

#include "engine/core/component.h"
#include "game/core/event_args.h"
#include "game/core/singleton.h"
#include "game/gameplay/stage_controller.h"

class IGM : public Corvanta::Singleton<IGM>, public StageRoster {
public:
    /// Makes the in-game manager the roster waking stages join.
    IGM();

    /// Stages still in play, front (smallest world z) first after each FixOrder.
    std::vector<Engine::Handle<StageController>> stages;
    /// The win has been declared.
    bool success = false;

    /// Listens to StageDropped, CrashTime and the level's end until the level finishes or restarts.
    void Start() override;
    /// Lists a stage that just woke and re-orders the stages.
    void Join(StageController& stage) override;
    /// Sorts the stages by z and highlights the front one, dimming the others.
    void FixOrder();
    /// Bus handler: a stage left play; tests the win and re-highlights. Ignored once the level has ended.
    void StageDrop(Corvanta::Managers::Events::EventArgs* args);
    /// Bus handler: the hammer booster was ordered against the front stage. Ignored once the level has ended.
    void CrashTime(Corvanta::Managers::Events::EventArgs* args);
    /// Removes the first entry that is `stage`; nothing when it is not listed.
    void RemoveStage(StageController* stage);
    /// True exactly once: the first time it finds no stage left.
    bool IsSuccess();
    /// Raises LevelSuccess if the win is due.
    void CheckWin();
    /// LevelSuccess or LevelFail has been raised for this level (by anyone).
    bool LevelEnded() const { return levelEnded_; }

private:
    void OnLevelEnd(Corvanta::Managers::Events::EventArgs* args);
    bool levelEnded_ = false;
};
