#pragma once
// Sets or smoothly changes the game's time scale (the pause panel tweens it to 0).

#include "engine/core/object.h"
#include "engine/rx/subscription.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

#include <functional>

namespace Corvanta::Utility {

class TimeManager {
public:
    /// Kills the running time-scale tween (without completing it) and sets the scale at once.
    static void SetTime(float timeScale);
    /// Kills the running time-scale tween (without completing it) and tweens the
    /// scale from its current value to `timeScale` over `duration` real seconds,
    /// so it keeps moving while the scale approaches 0.
    static void SetTime(float timeScale, float duration, Engine::Ease ease);
    /// The tween that last changed the time scale (may have ended).
    static Engine::TweenHandle TimeTween();
};

/// One-shot and repeating timers on game time.
///
/// Without an owner the caller keeps the returned subscription: disposing or
/// destroying it stops the timer. With an owner the timer lives as long as the
/// owner does; the returned handle may stop it earlier and may be dropped. A
/// caller that wants both (stop with the owner or with its own scope) binds
/// the owner to a subscription: `Subscription s = Delay(1.0f, f).BindOwner(id);`.
class ReactiveUtils {
public:
    [[nodiscard]] static Engine::Subscription Delay(float second, std::function<void()> action);
    [[nodiscard]] static Engine::Subscription Interval(float second, std::function<void()> action);
    /// Runs once unless `owner` is destroyed first.
    static Engine::TimerHandle Delay(float second, std::function<void()> action, const Engine::Object& owner);
    /// Runs every `second` seconds until `owner` is destroyed (or the handle is disposed).
    static Engine::TimerHandle Interval(float second, std::function<void()> action,
                                        const Engine::Object& owner);
};

}  // namespace Corvanta::Utility
