#pragma once
// The running application's tweens, advanced once per frame after routines.

#include "engine/core/application.h"
#include "engine/tween/tween_manager.h"

namespace Engine {

/// The tween manager as a frame system: added by the game session, reached as
/// `Engine::System<TweenSystem>()`, it lives as long as the application and
/// advances every tween in the Animate hook. Main thread only.
class TweenSystem final : public FrameSystem, public TweenManager {
public:
    explicit TweenSystem(Application& app) : TweenManager(&app.Registry()) {}
    const char* Name() const override { return "Tweens"; }
    void Animate(float scaledDt, float unscaledDt) override { Update(scaledDt, unscaledDt); }
};

}  // namespace Engine
