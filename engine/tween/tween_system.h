#pragma once
// The running application's tweens, advanced once per frame after routines.

#include "engine/tween/tween_manager.h"

namespace Engine {

/// The tween manager of the current application, created (and hooked into the
/// frame) on first use; it lives as long as the application. Main thread only.
TweenManager& Tweens();

}  // namespace Engine
