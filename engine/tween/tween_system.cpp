/*
 * Adapts a TweenManager to the frame-system interface, so Animate drives its Update and Tweens()
 * reaches the manager held by the current application's system.
 */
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
}  // namespace

// Looks up the current application on every call, so a kept reference stays tied to the
// application it came from.
TweenManager& Tweens() {
    Application& app = Application::Current();
    return app.SystemOf<TweenSystem>(&app.Registry()).manager;
}

}  // namespace Engine
