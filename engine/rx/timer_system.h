#pragma once
// The running application's reactive timers, ticked once per frame after routines.

#include "engine/core/application.h"
#include "engine/rx/timer_service.h"

namespace Engine {

/// The timer service as a frame system: added by the game session, reached as
/// `Engine::System<TimerSystem>()`, it lives as long as the application and
/// ticks every timer in the Animate hook (after the tweens). Main thread only.
class TimerSystem final : public FrameSystem, public TimerService {
public:
    explicit TimerSystem(Application& app) : TimerService(&app.Registry()) {}
    const char* Name() const override { return "Timers"; }
    void Animate(float scaledDt, float unscaledDt) override { Tick(scaledDt, unscaledDt); }
};

}  // namespace Engine
