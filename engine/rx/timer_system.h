#pragma once
// The running application's reactive timers, ticked once per frame after routines.

#include "engine/rx/timer_service.h"

namespace Engine {

/// The timer service of the current application, created (and hooked into the
/// frame) on first use; it lives as long as the application. Main thread only.
TimerService& Timers();

}  // namespace Engine
