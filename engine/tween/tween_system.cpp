#include "engine/tween/tween_system.h"

#include "engine/core/application.h"

namespace Engine {

namespace {
class TweenSystem final : public FrameSystem {
public:
    explicit TweenSystem(ObjectRegistry* registry) : manager(registry) {}
    void Animate(float scaledDt, float unscaledDt) override { manager.Update(scaledDt, unscaledDt); }
    TweenManager manager;
};
struct TweenSlot {
    TweenSystem* system = nullptr;
};
}  // namespace

TweenManager& Tweens() {
    Application& app = Application::Current();
    TweenSlot& slot = app.Statics<TweenSlot>();
    if (!slot.system) slot.system = &app.AddSystem(std::make_unique<TweenSystem>(&app.Registry()));
    return slot.system->manager;
}

}  // namespace Engine
