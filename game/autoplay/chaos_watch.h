#pragma once
// The game's invariants, checked after every frame of a chaos run: a level
// always ends, the coin counter shows the balance, progress and coins never go
// back, no plug leaves play for good, the game is never stuck, and no event
// handler fails. The first one broken is reported and the run stops.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/application.h"
#include "game/autoplay/state_probe.h"
#include "game/core/event_args.h"

namespace Socketfall {

class ChaosWatch {
public:
    /// Game seconds a level may run beyond its countdown and the freezes bought
    /// (first touch, the bot's own pauses, the chaos's drags and panels).
    static constexpr double kLevelSlack = 25.0;
    /// With the timer off the level cannot be lost; the bot must win it within this many game seconds.
    static constexpr double kRelaxedLevelSeconds = 300.0;
    /// Game seconds the coin counter may lag behind the balance with no coin in flight (its count-up).
    static constexpr double kCounterLag = 2.0;
    /// Game seconds a plug may be out of play (falling, flying home) before it counts as lost.
    static constexpr double kPlugAwaySeconds = 4.0;
    /// Metres a seated pin may be from its seat once it has had time to sink in
    /// (it hovers over the socket for a moment first).
    static constexpr float kSeatReach = 0.25f;
    /// Real seconds the time scale may stay at 0 with no settings card to close.
    static constexpr double kStoppedSeconds = 2.0;
    /// Real seconds the iris may stay closed.
    static constexpr double kIrisClosedSeconds = 3.0;
    /// Real seconds from a level's end (or a restart) to the next level's start, and from its start to the
    /// iris opening on it.
    static constexpr double kLevelChangeSeconds = 20.0;
    static constexpr double kLoadSeconds = 10.0;

    explicit ChaosWatch(Engine::Application& app);
    ~ChaosWatch();
    ChaosWatch(const ChaosWatch&) = delete;
    ChaosWatch& operator=(const ChaosWatch&) = delete;

    /// Checks every invariant after a frame; the first broken one's message, or nothing.
    /// The message reads "invariant <name> broke on level <n> at frame <f>: <what>".
    std::optional<std::string> AfterFrame();

    /// Bus handlers.
    void OnLevelStart(Corvanta::Managers::Events::EventArgs* args);
    void OnLoadSceneStart(Corvanta::Managers::Events::EventArgs* args);
    void OnLoadSceneFinish(Corvanta::Managers::Events::EventArgs* args);
    void OnLevelSuccess(Corvanta::Managers::Events::EventArgs* args);
    void OnLevelFail(Corvanta::Managers::Events::EventArgs* args);
    void OnTimeFreeze(Corvanta::Managers::Events::EventArgs* args);
    void OnCurrencySpent(Corvanta::Managers::Events::EventArgs* args);
    void OnLevelRestart(Corvanta::Managers::Events::EventArgs* args);
    void OnLevelFinish(Corvanta::Managers::Events::EventArgs* args);

private:
    enum class Stage { Booting, Loading, Playing, Ended };
    bool Hook();
    void Unhook();
    void OnEnd(bool won);
    std::string Scene() const;
    std::optional<std::string> Broke(const std::string& invariant, const std::string& what) const;
    std::optional<std::string> CheckLevelEnds();
    std::optional<std::string> CheckCoins();
    std::optional<std::string> CheckProgress();
    std::optional<std::string> CheckPlugs();
    std::optional<std::string> CheckStuck();
    int FreePlugs(int& away) const;
    int SeatedPins() const;
    /// Seated pins off their sockets; `first` (optional) says where the first one is.
    int UnseatedPins(std::string* first = nullptr) const;

    Engine::Application& app_;
    StateProbe probe_;
    bool hooked_ = false;
    /// Handler failures seen by the log, shared with its sink (which may outlive the watch).
    std::shared_ptr<std::string> handlerFailure_;

    Stage stage_ = Stage::Booting;
    int level_ = 0;
    /// The attempt on screen: when the iris opened on it (game time), freezes bought, timer ever off.
    double playingSince_ = 0.0;
    int freezes_ = 0;
    bool relaxed_ = false;
    bool endedThisAttempt_ = false;
    bool doubleEnd_ = false;
    /// The closed iris last raised LevelRestart (true) or LevelFinish (false).
    bool restarting_ = false;
    /// A level started on top of an attempt that was neither won, lost nor restarted.
    std::optional<std::string> skipped_;
    /// Real time of the last level end or restart request, and of the last level start.
    double changeSince_ = -1.0;
    double loadSince_ = -1.0;

    // Coins: the stored balance last frame, purchases not yet seen in it, and how long the counter has
    // lagged.
    int lastCoins_ = -1;
    int purchases_ = 0;
    double counterLag_ = 0.0;
    int lastLevelStored_ = -1;
    int lastLevelShown_ = 0;

    // Plugs: the count the attempt began with (-1 until taken) and how long some have been missing.
    int plugTotal_ = -1;
    double plugsMissing_ = 0.0;

    double stoppedSince_ = -1.0;
    double irisClosedSince_ = -1.0;
};

}  // namespace Socketfall
