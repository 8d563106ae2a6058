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
struct TimerSlot {
    TimerSystem* system = nullptr;
};
}  // namespace

TimerService& Timers() {
    Application& app = Application::Current();
    TimerSlot& slot = app.Statics<TimerSlot>();
    if (!slot.system) slot.system = &app.AddSystem(std::make_unique<TimerSystem>(&app.Registry()));
    return slot.system->service;
}

}  // namespace Engine
