/*
 * Checks after every frame that the running game still keeps a set of rules, and returns a text
 * for the first one broken. Event handlers registered with the game's event manager record what
 * happened: the level, its stage, ends, restarts, freezes and purchases. AfterFrame then compares
 * those records with the live scene and the store. Several rules allow a short violation and break
 * only when a timer passes its limit. In the time stamps and remembered values, a negative number
 * means not set.
 */
#include "game/autoplay/chaos_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/storage/key_value_store.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"
#include "game/economy/settings_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/stage_controller.h"
#include "game/gameplay/time_controller.h"
#include "game/gameplay/time_freeze.h"
#include "game/pool/currency_drop_manager.h"
#include "game/ui/game_panel.h"
#include "game/ui/looney_toons_script.h"
#include "game/ui/menu_manager.h"
#include "game/ui/settings_panel.h"

namespace Socketfall {

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;
using Events::EventTypes;

namespace {

// Rounds to one decimal for the reports: 12.34 becomes "12.3 s".
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

// The one list of events and handlers, used by both Hook and Unhook, so that whatever is
// registered is also unregistered. A new handler belongs here and nowhere else.
template <class F>
void ForEachHandler(ChaosWatch* watch, F&& f) {
    f(EventTypes::LevelStart, Events::Bind<&ChaosWatch::OnLevelStart>(watch));
    f(EventTypes::LoadSceneStart, Events::Bind<&ChaosWatch::OnLoadSceneStart>(watch));
    f(EventTypes::LoadSceneFinish, Events::Bind<&ChaosWatch::OnLoadSceneFinish>(watch));
    f(EventTypes::LevelSuccess, Events::Bind<&ChaosWatch::OnLevelSuccess>(watch));
    f(EventTypes::LevelFail, Events::Bind<&ChaosWatch::OnLevelFail>(watch));
    f(EventTypes::TimeFreeze, Events::Bind<&ChaosWatch::OnTimeFreeze>(watch));
    f(EventTypes::CurrencySpent, Events::Bind<&ChaosWatch::OnCurrencySpent>(watch));
    f(EventTypes::LevelRestart, Events::Bind<&ChaosWatch::OnLevelRestart>(watch));
    f(EventTypes::LevelFinish, Events::Bind<&ChaosWatch::OnLevelFinish>(watch));
}

}  // namespace

ChaosWatch::ChaosWatch(Engine::Application& app)
    : app_(app), probe_(app), handlerFailure_(std::make_shared<std::string>()) {
    // A failed handler only costs its delivery and a log line: the watch reads the line.
    std::weak_ptr<std::string> seen = handlerFailure_;
    // The sink holds only a weak reference because it is never removed here and may outlive the
    // watch; once the watch is gone, lock fails and the sink does nothing.
    app_.Log().AddSink([seen](Engine::LogLevel, std::string_view line) {
        const auto failure = seen.lock();
        // Only the first failure is kept, since later ones may merely follow from it. The line is
        // copied because the view need not outlive the call.
        if (failure && failure->empty() && line.find(" handler failed: ") != std::string_view::npos)
            *failure = std::string(line);
    });
}

ChaosWatch::~ChaosWatch() {
    Unhook();
}

// Called from AfterFrame until it succeeds, since the hub and its event manager may not exist yet
// in the first frames. The flag keeps the handlers from being registered twice.
bool ChaosWatch::Hook() {
    if (hooked_) return true;
    MainManager* hub = MainManager::Find(app_);
    if (!hub || !hub->eventManager) return false;
    ForEachHandler(this, [&](EventTypes type, Events::EventHandler handler) {
        hub->eventManager->Register(type, handler, false);
    });
    hooked_ = true;
    return true;
}

void ChaosWatch::Unhook() {
    // When another application, or none, is current, the hub is not looked up at all.
    if (!hooked_ || Engine::Application::CurrentOrNull() != &app_) return;
    MainManager* hub = MainManager::Find(app_);
    if (!hub || !hub->eventManager) return;
    ForEachHandler(this, [&](EventTypes type, Events::EventHandler handler) {
        hub->eventManager->Unregister(type, handler);
    });
    hooked_ = false;
}

// Opens a new attempt: the stage goes to Loading until LoadSceneFinish, and what belonged to the
// last attempt's plugs is forgotten.
void ChaosWatch::OnLevelStart(Events::EventArgs* args) {
    const auto* level = dynamic_cast<Events::IntArgs*>(args);
    // The event carries a level counted from 0, so 4 means level 5. Missing or foreign arguments
    // count as level 1.
    const int next = (level ? level->value : 0) + 1;
    // A start while still Playing means the last level had no recorded end. A restart is excused
    // only while restarting_ is set, so LevelFinish must not arrive between LevelRestart and this
    // event. The first skip is kept, and AfterFrame reports it.
    if (stage_ == Stage::Playing && !restarting_ && !skipped_)
        skipped_ = "level " + std::to_string(level_) + " was left for level " + std::to_string(next) +
                   " without being won, lost or restarted";
    level_ = next;
    stage_ = Stage::Loading;
    // The load clock starts and the clock for a change of level stops, so CheckStuck waits for one
    // or the other.
    loadSince_ = app_.Time().unscaledTime;
    changeSince_ = -1.0;
    plugTotal_ = -1;
    plugsMissing_ = 0.0;
}

void ChaosWatch::OnLoadSceneStart(Events::EventArgs*) {
    // Keeps the earlier time if an end or a restart already started the clock. Only LevelStart
    // stops it, so this event has to come first; set afterwards, the clock would run on into play
    // and CheckStuck would report it.
    if (changeSince_ < 0.0) changeSince_ = app_.Time().unscaledTime;
}

void ChaosWatch::OnLoadSceneFinish(Events::EventArgs*) {
    // A finished load counts only after a LevelStart; any other leaves the stage and the counters
    // alone.
    if (stage_ != Stage::Loading) return;
    stage_ = Stage::Playing;
    loadSince_ = -1.0;
    // Play is measured on time, whereas loads and level changes use unscaledTime, which CheckStuck
    // also needs while the time scale is 0.
    playingSince_ = app_.Time().time;
    freezes_ = 0;
    relaxed_ = false;
    endedThisAttempt_ = false;
}

void ChaosWatch::OnEnd(bool) {
    // A win and a loss share this path, so any second end before the next finished load sets the
    // flag. It is not cleared again here.
    if (endedThisAttempt_) doubleEnd_ = true;
    endedThisAttempt_ = true;
    stage_ = Stage::Ended;
    // Overwrites an earlier time, unlike the restart and load handlers: the wait for the next
    // level counts from the end itself.
    changeSince_ = app_.Time().unscaledTime;
}

void ChaosWatch::OnLevelSuccess(Events::EventArgs*) {
    OnEnd(true);
}
void ChaosWatch::OnLevelFail(Events::EventArgs*) {
    OnEnd(false);
}
void ChaosWatch::OnTimeFreeze(Events::EventArgs*) {
    ++freezes_;
}
// Every purchase (a booster, the second chance) is a spend of coins: the
// balance may drop by exactly what was spent.
void ChaosWatch::OnCurrencySpent(Events::EventArgs* args) {
    if (const auto* spent = dynamic_cast<Events::CurrencyArgs*>(args); spent && spent->currencyId == 0)
        purchases_ += spent->changeAmount;
}
void ChaosWatch::OnLevelRestart(Events::EventArgs*) {
    restarting_ = true;
    if (changeSince_ < 0.0) changeSince_ = app_.Time().unscaledTime;
}
void ChaosWatch::OnLevelFinish(Events::EventArgs*) {
    restarting_ = false;
}

// What a person looking at the screen would say about the game then.
std::string ChaosWatch::Scene() const {
    // Each link may be missing at any moment, during a load for instance, so every pointer is
    // tested and the text falls back to defaults, such as a countdown of -1.0.
    MainManager* hub = MainManager::Find(app_);
    const auto* menu = hub ? hub->menuManager : nullptr;
    const auto* hud = menu ? menu->GetGamePanel() : nullptr;
    const Engine::GameObject* timeOut = hud ? hud->TimeOut.Get() : nullptr;
    const auto* countdown = timeOut ? timeOut->GetComponent<TimeController>() : nullptr;
    const auto* settings = menu ? menu->settingsPanel.Get() : nullptr;
    char text[256];
    // snprintf cuts the text to the buffer, so a longer description loses its end instead of
    // overrunning.
    std::snprintf(
        text, sizeof text,
        "countdown %.1f s left%s%s%s, time scale %.2f, settings card %s, timer %s, %d plugs free, %d seated",
        countdown ? static_cast<double>(countdown->currentTime) : -1.0,
        countdown && countdown->clicked ? "" : " (not touched)",
        countdown && countdown->started ? " (running)" : " (stopped)",
        countdown && countdown->freezemomment ? " (frozen)" : "", static_cast<double>(app_.Time().timeScale),
        settings && settings->IsOpen() ? "open" : "closed",
        hub && hub->settingsManager && !hub->settingsManager->TimerOn() ? "off" : "on",
        [this] {
            // FreePlugs needs somewhere to put its second count, which this text has no use for.
            int away = 0;
            return FreePlugs(away);
        }(),
        SeatedPins());
    return text;
}

// Only builds the report and changes no state, so a rule that stays broken is reported again on
// the next call.
std::optional<std::string> ChaosWatch::Broke(const std::string& invariant, const std::string& what) const {
    return "invariant " + invariant + " broke on level " + std::to_string(level_) + " at frame " +
           std::to_string(app_.Time().frameCount) + ": " + what + " [" + Scene() + "]";
}

std::optional<std::string> ChaosWatch::AfterFrame() {
    // Tested before Hook, so that a failed handler is reported even when there is no hub to
    // register with.
    if (!handlerFailure_->empty()) return Broke("handler-failed", *handlerFailure_);
    // No rule is checked until the handlers are in place, because the checks rely on the stage and
    // level that the events record.
    if (!Hook()) return std::nullopt;
    if (doubleEnd_) return Broke("level-ends-once", "the level was both won and lost, or ended twice");
    if (skipped_) return Broke("level-not-skipped", *skipped_);
    // The order decides which rule is named when several break together. Checks after the first
    // broken one do not run that frame, so their timers and remembered values stand still.
    for (auto check : {&ChaosWatch::CheckLevelEnds, &ChaosWatch::CheckCoins, &ChaosWatch::CheckProgress,
                       &ChaosWatch::CheckPlugs, &ChaosWatch::CheckStuck})
        if (auto broken = (this->*check)()) return broken;
    return std::nullopt;
}

std::optional<std::string> ChaosWatch::CheckLevelEnds() {
    if (stage_ != Stage::Playing) return std::nullopt;
    MainManager* hub = MainManager::Find(app_);
    // Once the timer has been seen off, the whole attempt is judged by the relaxed limit, even if
    // it is switched on again. LoadSceneFinish clears this for the next attempt.
    if (hub && hub->settingsManager && !hub->settingsManager->TimerOn()) relaxed_ = true;
    const double played = app_.Time().time - playingSince_;
    if (relaxed_) {
        if (played > kRelaxedLevelSeconds)
            return Broke("level-ends", "with the timer off the level was not won within " +
                                           Seconds(kRelaxedLevelSeconds) + " of play");
        return std::nullopt;
    }
    // Each freeze used lengthens the allowance by one freeze length, so two freezes add it twice
    // to the countdown and the slack.
    const double limit =
        TimeController::kAttemptLength + TimeController::kFreezeLength * freezes_ + kLevelSlack;
    if (played > limit)
        return Broke("level-ends", "the level neither was won nor lost within " + Seconds(limit) +
                                       " of play (countdown, " + std::to_string(freezes_) +
                                       " freezes and slack)");
    return std::nullopt;
}

std::optional<std::string> ChaosWatch::CheckCoins() {
    MainManager* hub = MainManager::Find(app_);
    if (!hub || !hub->menuManager) return std::nullopt;
    // Read from the store rather than from the wallet; the wallet's figure appears only in the
    // counter's report.
    const int stored = app_.Store().GetInt("Currency0", 0);
    // Coins never go back, but for the boosters bought.
    if (lastCoins_ >= 0 && stored < lastCoins_) {
        const int drop = lastCoins_ - stored;
        // With 300 coins before, 200 now and 100 spent, the drop of 100 is covered and uses up the
        // credit. At 190 the drop of 110 would exceed it and break the rule.
        if (drop > purchases_)
            return Broke("coins-never-go-back", "the balance fell from " + std::to_string(lastCoins_) +
                                                    " to " + std::to_string(stored) + " with " +
                                                    std::to_string(purchases_) + " coins of boosters bought");
        // Spends stay as credit until the stored balance falls, so a spend event may come some
        // frames before the store changes.
        purchases_ -= drop;
    }
    lastCoins_ = stored;
    const auto* hud = hub->menuManager->GetGamePanel();
    const auto* counter = hud && !hud->currencyPanels.empty() ? hud->currencyPanels[0].Get() : nullptr;
    const int flying = hub->currencyDropManager ? hub->currencyDropManager->AmountInFlight() : 0;
    // Only a counter in sight counts: the HUD fades out at a level's end and is set again at the next load.
    const auto* group = hud ? hud->canvasGroup.Get() : nullptr;
    // The counter must be active and its group fully opaque; during a fade its number is not
    // compared.
    const bool shown =
        counter && counter->GetGameObject().ActiveInHierarchy() && group && group->Alpha() >= 1.0f;
    // One good frame resets the lag. Coins still flying explain a difference, so the lag grows
    // only when nothing is in flight and the numbers still disagree.
    if (!shown || flying != 0 || counter->currencyAmount == stored) {
        counterLag_ = 0.0;
        return std::nullopt;
    }
    counterLag_ += app_.Time().deltaTime;
    if (counterLag_ > kCounterLag)
        return Broke("coin-counter", "the HUD shows " + std::to_string(counter->currencyAmount) +
                                         " coins but the balance is " + std::to_string(stored) +
                                         " with no coin in flight (the wallet holds " +
                                         std::to_string(hub->currencyBalance ? hub->currencyBalance(0) : -1) +
                                         ")");
    return std::nullopt;
}

std::optional<std::string> ChaosWatch::CheckProgress() {
    const int stored = Corvanta::Managers::LevelProgress::Stored(app_.Store());
    // An equal value is fine, and a negative lastLevelStored_ means nothing has been read yet. On
    // a break the old value is kept.
    if (lastLevelStored_ >= 0 && stored < lastLevelStored_)
        return Broke("level-never-goes-back", "the stored level fell from " +
                                                  std::to_string(lastLevelStored_) + " to " +
                                                  std::to_string(stored));
    lastLevelStored_ = stored;
    // Starting the same level again, as a restart does, passes; only a lower number breaks the
    // rule.
    if (level_ < lastLevelShown_)
        return Broke("level-never-goes-back", "level " + std::to_string(level_) + " started after level " +
                                                  std::to_string(lastLevelShown_));
    lastLevelShown_ = level_;
    return std::nullopt;
}

// A socket counts as long as it is closed and has a pin, even if that pin has drifted away.
// UnseatedPins finds those, so the total in CheckPlugs stays the same while a pin is loose.
int ChaosWatch::SeatedPins() const {
    int seated = 0;
    for (const DetectionPoint* socket : app_.Scenes().FindObjectsOfType<DetectionPoint>(true))
        if (socket->closed && socket->activePin) ++seated;
    return seated;
}

// Seated pins that are no longer in their socket: still the socket's, but moved off it
// (a finger pulled it, it fell out). They have left play as surely as a lost plug.
int ChaosWatch::UnseatedPins(std::string* first) const {
    int out = 0;
    for (const DetectionPoint* socket : app_.Scenes().FindObjectsOfType<DetectionPoint>()) {
        const Engine::GameObject* pin = socket->activePin.Get();
        if (!socket->closed || !pin || !pin->ActiveInHierarchy()) continue;
        const auto* body = pin->GetComponent<Engine::Rigidbody>();
        const Engine::GameObject* seat = socket->downPos.Get();
        // Measured to the socket's downPos, or to the socket itself when it has none.
        const float off = glm::distance(pin->GetTransform().Position(),
                                        (seat ? seat : &socket->GetGameObject())->GetTransform().Position());
        // A pin is in its seat when it is close enough and physics does not move it. A pin within
        // reach but with a non-kinematic body is reported as loose.
        if (off <= kSeatReach && (!body || body->IsKinematic())) continue;
        // Only the first pin found is described, and first may be null when the caller wants just
        // the number.
        if (first && out == 0) {
            char text[128];
            std::snprintf(text, sizeof text, "; one is %.2f m from its seat%s", static_cast<double>(off),
                          body && !body->IsKinematic() ? ", loose" : "");
            *first = text;
        }
        ++out;
    }
    return out;
}

// Plugs not seated: those in play or waiting off the shelf's end. `away` counts the ones
// in play but out of reach (fallen below the shelf, far from home, or no longer
// touchable), which the game must bring back.
int ChaosWatch::FreePlugs(int& away) const {
    int free = 0;
    away = 0;
    // Plugs riding on a stage that dropped left with it, as the level means them to.
    std::vector<const PlugMover*> carried;
    // Collected before the plugs are walked, so that riders of a falling stage can be recognised
    // below.
    for (const StageController* stage : app_.Scenes().FindObjectsOfType<StageController>(true))
        if (stage->IsFalling())
            for (const auto& rider : stage->plugs)
                if (const PlugMover* plug = rider.Get()) carried.push_back(plug);
    for (const PlugMover* plug : app_.Scenes().FindObjectsOfType<PlugMover>(true)) {
        // A seated pin counts as seated, a smashed plug as smashed.
        if (plug->GetGameObject().GetComponentInParent<DetectionPoint>() || plug->Smashed()) continue;
        // Counted before the tests that follow: carried and inactive plugs still belong to the
        // total but are never called away. Leaving them out would make CheckPlugs see plugs
        // vanish.
        ++free;
        if (std::find(carried.begin(), carried.end(), plug) != carried.end()) continue;
        if (!plug->GetGameObject().ActiveInHierarchy()) continue;
        const auto* hull = plug->GetComponent<Engine::Collider>();
        const glm::vec3 at = plug->GetTransform().Position();
        // Two limits apply: the height alone catches a plug that fell below its home, and the
        // distance catches one that strayed in any direction. A missing or disabled collider also
        // makes a plug unreachable, wherever it is.
        const bool reachable = hull && hull->Enabled() &&
                               at.y >= plug->homePosition.y - PlugMover::kFallDistance &&
                               glm::distance(at, plug->homePosition) <= PlugMover::kStrayDistance;
        if (!reachable) ++away;
    }
    return free;
}

// Each plug should be free, seated or smashed, so the sum stays constant through a level: 6 free
// and 2 seated make 8, and after one is smashed 5, 2 and 1 still do.
std::optional<std::string> ChaosWatch::CheckPlugs() {
    if (stage_ != Stage::Playing) return std::nullopt;
    int away = 0;
    const int free = FreePlugs(away);
    const int seated = SeatedPins();
    const int smashed = probe_.SmashedPlugs();
    const int total = free + seated + smashed;
    // The first check in play after a LevelStart sets the number to compare with and judges
    // nothing else.
    if (plugTotal_ < 0) {
        plugTotal_ = total;
        return std::nullopt;
    }
    std::string which;
    const int unseated = UnseatedPins(&which);
    // A single frame with everything in order resets the timer, so a plug passing from one state
    // to another does not count as lost.
    if (total == plugTotal_ && away == 0 && unseated == 0) {
        plugsMissing_ = 0.0;
        return std::nullopt;
    }
    plugsMissing_ += app_.Time().deltaTime;
    if (plugsMissing_ <= kPlugAwaySeconds) return std::nullopt;
    // All three faults share one timer, and the report names what is wrong in the frame the limit
    // is passed. A wrong total comes first, as the other counts mean little without it.
    if (total != plugTotal_)
        return Broke("plugs-kept", std::to_string(free) + " plugs + " + std::to_string(seated) +
                                       " seated + " + std::to_string(smashed) +
                                       " smashed = " + std::to_string(total) + ", the level began with " +
                                       std::to_string(plugTotal_));
    if (unseated > 0)
        return Broke("plugs-kept", std::to_string(unseated) +
                                       " seated plugs out of their sockets for more than " +
                                       Seconds(kPlugAwaySeconds) + which);
    return Broke("plugs-kept",
                 std::to_string(away) + " plugs out of play for more than " + Seconds(kPlugAwaySeconds));
}

// Runs in every stage and on unscaled time, because scaled time would not advance in a stopped
// game and the waits would never end.
std::optional<std::string> ChaosWatch::CheckStuck() {
    const Engine::Time& time = app_.Time();
    const double now = time.unscaledTime;
    MainManager* hub = MainManager::Find(app_);
    const auto* menu = hub ? hub->menuManager : nullptr;
    const auto* settings = menu ? menu->settingsPanel.Get() : nullptr;
    // A stopped game is fine while the settings card is up and can be closed.
    const bool closable = settings && settings->IsOpen() && settings->GetGameObject().ActiveInHierarchy();
    // The first stopped frame only notes the time, later ones compare with it, and any frame that
    // is running or closable clears it. The iris below uses the same pattern.
    if (time.timeScale > 0.0f || closable) {
        stoppedSince_ = -1.0;
    } else if (stoppedSince_ < 0.0) {
        stoppedSince_ = now;
    } else if (now - stoppedSince_ > kStoppedSeconds) {
        return Broke("never-stuck", "the time scale has been 0 for " + Seconds(now - stoppedSince_) +
                                        " with no settings card to close");
    }
    const auto* loading = menu ? menu->loadingPanel.Get() : nullptr;
    const auto* iris = loading ? loading->looneyToons.Get() : nullptr;
    const auto* rect = iris ? iris->looneyToonsTransition.Get() : nullptr;
    // Closed means the transition's rect is active but less than one unit wide; an inactive one
    // does not count.
    const bool closed = rect && rect->GetGameObject().ActiveInHierarchy() && rect->Width() < 1.0f;
    if (!closed) {
        irisClosedSince_ = -1.0;
    } else if (irisClosedSince_ < 0.0) {
        irisClosedSince_ = now;
    } else if (now - irisClosedSince_ > kIrisClosedSeconds) {
        return Broke("never-stuck", "the iris has been closed for " + Seconds(now - irisClosedSince_));
    }
    // loadSince_ is set by LevelStart and cleared by LoadSceneFinish, so it is negative outside a
    // load.
    if (loadSince_ >= 0.0 && now - loadSince_ > kLoadSeconds)
        return Broke("never-stuck",
                     "the level started " + Seconds(now - loadSince_) + " ago and its iris never opened");
    // Covers the gap before LevelStart, which clears changeSince_. The Loading stage is left out
    // because the load check above has its own limit.
    if (changeSince_ >= 0.0 && stage_ != Stage::Loading && now - changeSince_ > kLevelChangeSeconds)
        return Broke("never-stuck", "no level started " + Seconds(now - changeSince_) +
                                        " after the level ended or a restart was asked for");
    return std::nullopt;
}

}  // namespace Socketfall
