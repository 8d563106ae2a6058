#include "engine/rx/timer_system.h"

#include "engine/core/application.h"

namespace Engine {

namespace {
class TimerSystem final : public FrameSystem {
public:
    explicit TimerSystem(ObjectRegistry* registry) : service(registry) {}
    void Animate(float scaledDt, float unscaledDt) override { service.Tick(scaledDt, unscaledDt); }
    TimerService service;
};
}  // namespace

TimerService& Timers() {
    Application& app = Application::Current();
    return app.SystemOf<TimerSystem>(&app.Registry()).service;
}

}  // namespace Engine
