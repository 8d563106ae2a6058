#pragma once
// The in-game manager: orders the stages front to back, highlights the front
// one, takes dropped stages out of play, declares the win, and sends the
// plugs a hammered stage was waiting for away with it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/core/event_args.h"
#include "game/core/singleton.h"
#include "game/gameplay/shelf_queue.h"
#include "game/gameplay/stage_controller.h"

class PlugMover;
class HoldingTray;
class PlugPiles;

class IGM : public Corvanta::Singleton<IGM>, public StageRoster {
public:
    /// Makes the in-game manager the roster waking stages join.
    IGM();

    /// Stages still in play, front (smallest world z) first after each FixOrder.
    std::vector<Engine::Handle<StageController>> stages;
    /// The win has been declared.
    bool success = false;
    /// Every plug of the level, in file order, and the shelf's queue when the
    /// shelf has a fixed number of places (else empty); set by the level builder.
    std::vector<Engine::Handle<PlugMover>> plugs;
    Engine::Handle<ShelfQueue> shelf;
    /// The holding tray, when the level has one (else empty); set by the level builder.
    Engine::Handle<HoldingTray> holding;
    /// The shelf's piles, when the level has any (else empty); set by the level builder.
    Engine::Handle<PlugPiles> piles;

    /// Listens to StageDropped, CrashTime, the level's end and LevelContinue until the level finishes or
    /// restarts.
    void Start() override;
    /// Lists a stage that just woke and re-orders the stages.
    void Join(StageController& stage) override;
    /// Sorts the stages by z and highlights the front one, dimming the others.
    void FixOrder();
    /// Bus handler: a stage left play; tests the win and re-highlights. Ignored once the level has ended.
    void StageDrop(Corvanta::Managers::Events::EventArgs* args);
    /// Bus handler: sends a pooled hammer at the front stage and takes the stage out of play at once.
    /// Ignored once the level has ended or when no stage is left.
    void CrashTime(Corvanta::Managers::Events::EventArgs* args);
    /// Removes the first entry that is `stage`; nothing when it is not listed.
    void RemoveStage(StageController* stage);
    /// True exactly once: the first time it finds no stage left, unless the level is being left.
    bool IsSuccess();
    /// Raises LevelSuccess if the win is due.
    void CheckWin();
    /// LevelSuccess or LevelFail has been raised for this level (by anyone).
    bool LevelEnded() const { return levelEnded_; }
    /// The hammer strikes `stage` (nothing when it already fell through its
    /// last socket): for each of its sockets still open, one plug of that shape
    /// leaves play with it, so no place on the shelf is held by a plug nothing
    /// takes any more. A plug standing on the shelf and not in the player's
    /// hand goes first (one without a cover before a covered one, and of those
    /// the one furthest from free, PlugCover), then one parked on the holding
    /// tray, then one still waiting off the shelf, then one held.
    /// Plugs riding on a stage (StageController::plugs) are never taken. The
    /// blow cracks the ice of the frozen plugs on the shelf once for each plug
    /// it took, as their seats would have (CoverWatch).
    void SmashPlugsOf(StageController& stage);
    /// Plugs taken away with hammered stages. Every plug of the level is at
    /// any moment exactly one of: free (PlugMover::InPlay), waiting off the
    /// shelf (ShelfQueue::Waiting), seated in a socket (DetectionPoint::closed),
    /// riding on a stage, or smashed: so free + waiting + seated + smashed
    /// stays the number of plugs the sockets need.
    size_t SmashedPlugs() const { return smashedPlugs_; }
    /// A hammer is on its way to a stage it took out of play, which has not
    /// yet been struck: that stage's plugs still stand where they are and
    /// leave with it at the strike, so the board is about to change.
    bool HammerOnItsWay() const;

private:
    void OnLevelEnd(Corvanta::Managers::Events::EventArgs* args);
    /// LevelContinue: a lost level is in play again, so its last stage can still win it.
    void OnLevelContinue(Corvanta::Managers::Events::EventArgs* args);
    Engine::Routine WinAfterContinue();
    void OnLevelLeft(Corvanta::Managers::Events::EventArgs* args);
    bool levelEnded_ = false;
    /// LoadSceneStart came: the level is being left and can no longer be won.
    bool leaving_ = false;
    size_t smashedPlugs_ = 0;
    /// Stages a hammer was sent at and has not struck yet.
    std::vector<Engine::Handle<StageController>> awaitingStrike_;
};
