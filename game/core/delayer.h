#pragma once
// Run an action after some seconds of game time, cancellable by id.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/routine.h"

namespace Corvanta::Utility {

/// Every delay waits in game (scaled) time: a paused game holds it back.
class Delayer {
public:
    using Action = std::function<void()>;

    /// Starts a delay and returns its id, drawn from the shared generator in
    /// [0, 2147483647) and never one that is waiting in the cancelled list. A
    /// duration of 0 or less runs the action before Delay returns.
    static int32_t Delay(float duration, Action action);
    static void DelayAsync(float duration, Action action, int32_t delayId);
    /// The routine of one delay; it tests the clock at once, then once per frame.
    static Engine::Routine StartDelay(float duration, Action action, int32_t delayId);
    /// Marks the id cancelled. It is looked at only when the delay comes due,
    /// so an id that never comes due stays in the list for good.
    static void CancelDelay(int32_t delayId);
    /// The ids cancelled and not yet come due.
    static const std::vector<int32_t>& CancelledDelays();
};

}  // namespace Corvanta::Utility
