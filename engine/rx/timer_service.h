#pragma once
// Delayed and repeating actions ticked by the frame loop.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/handle.h"
#include "engine/rx/subscription.h"

namespace Engine {

/// Which clock a timer counts.
enum class TimerClock {
    /// Scaled game time: stands still while the game is paused (time scale 0). The default.
    Game,
    /// Real time: keeps running while paused (menus, UI pulses).
    Real,
};

namespace RxInternal {
struct TimerTable;
}

/// Runs actions after a delay, at an interval or every frame. Timers are
/// pooled: after warm-up starting one allocates only for an action whose
/// captures do not fit std::function's inline buffer, and Tick allocates
/// nothing. Timers started during a Tick first count from the next one.
/// Actions may start and dispose timers (their own included). Main thread only.
class TimerService {
public:
    /// Owner liveness is checked against `registry`; nullptr means CurrentRegistry()
    /// (looked up only when a timer has an owner).
    explicit TimerService(ObjectRegistry* registry = nullptr);
    /// Stops every timer without running it; outstanding subscriptions read as disposed.
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    /// Advances every timer: `scaledDt` game seconds, `unscaledDt` real seconds.
    /// Called once per frame by the application.
    void Tick(float scaledDt, float unscaledDt);

    /// Runs `action` once, `seconds` from now (on the next Tick when `seconds` <= 0).
    Subscription After(float seconds, std::function<void()> action, TimerClock clock = TimerClock::Game);
    /// Runs `action` every `seconds`, at most once per Tick: a frame longer than
    /// the interval fires once and drops the missed beats (the rhythm stays on
    /// the interval grid). `seconds` <= 0 fires every Tick.
    Subscription Every(float seconds, std::function<void()> action, TimerClock clock = TimerClock::Game);
    /// Runs `action(dt)` on every Tick with that frame's seconds on `clock`
    /// (0 on the game clock while paused).
    Subscription EveryFrame(std::function<void(float)> action, TimerClock clock = TimerClock::Game);

    /// Timers still running.
    int ActiveCount() const;

private:
    Subscription Start(uint8_t kind, float interval, TimerClock clock, std::function<void()> action,
                       std::function<void(float)> frameAction);

    /// Shared with the subscriptions (weakly), so they can tell when the service is gone.
    std::shared_ptr<RxInternal::TimerTable> table_;
};

}  // namespace Engine
