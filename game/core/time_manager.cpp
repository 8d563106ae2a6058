/*
 * Changes the engine's time scale, at once or through a tween, and starts timers on the engine's
 * timer system. Both ways of setting the scale first kill the tween kept in per-application state,
 * so a new request replaces the one still running. The timer functions keep nothing here: without
 * an owner the caller holds the subscription, with one the timer is tied to the owner's id.
 */
#include "game/core/time_manager.h"

#include "engine/core/application.h"
#include "engine/rx/timer_system.h"
#include "engine/tween/tween_system.h"

namespace Corvanta::Utility {

namespace {
struct TimeState {
    Engine::TweenHandle timeTween;
};
TimeState& State() {
    return Engine::Application::Current().Statics<TimeState>();
}
}  // namespace

void TimeManager::SetTime(float timeScale) {
    State().timeTween.Kill(false);
    Engine::Application::Current().Time().timeScale = timeScale;
}

void TimeManager::SetTime(float timeScale, float duration, Engine::Ease ease) {
    TimeState& state = State();
    // Killed before its replacement starts, or two tweens would write the scale in the same
    // frames. The scale stays where the old tween left it.
    state.timeTween.Kill(false);
    auto& time = Engine::Application::Current().Time();
    state.timeTween = Engine::System<Engine::TweenSystem>()
                          .To<float>([&time] { return time.timeScale; },
                                     [&time](float s) { time.timeScale = s; }, timeScale, duration)
                          .SetEase(ease)
                          .SetUpdate(true);
}

Engine::TweenHandle TimeManager::TimeTween() {
    return State().timeTween;
}

Engine::Subscription ReactiveUtils::Delay(float second, std::function<void()> action) {
    return Engine::System<Engine::TimerSystem>().After(second, std::move(action));
}

Engine::Subscription ReactiveUtils::Interval(float second, std::function<void()> action) {
    return Engine::System<Engine::TimerSystem>().Every(second, std::move(action));
}

Engine::TimerHandle ReactiveUtils::Delay(float second, std::function<void()> action,
                                         const Engine::Object& owner) {
    return Engine::System<Engine::TimerSystem>().After(second, std::move(action)).AddTo(owner.Id());
}

Engine::TimerHandle ReactiveUtils::Interval(float second, std::function<void()> action,
                                            const Engine::Object& owner) {
    return Engine::System<Engine::TimerSystem>().Every(second, std::move(action)).AddTo(owner.Id());
}

}  // namespace Corvanta::Utility
