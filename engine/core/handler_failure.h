#pragma once
// Failures that end one callback, not the game.

#include <stdexcept>
#include <utility>

namespace Engine {

/// Thrown by a dispatcher of game callbacks (the game's event bus) when one of
/// its handlers failed; the message names what was being delivered. Every place
/// where the frame loop calls into game code (component hooks, routines, tween
/// and timer callbacks, physics and pointer callbacks) catches it, writes it to
/// the log as an error line and goes on with the frame. Any other exception
/// still ends the frame and reaches whoever stepped it.
class HandlerFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes `failure` as an error line to the running application's log (stderr when none runs).
void ReportHandlerFailure(const HandlerFailure& failure);

/// Runs `callback`; a HandlerFailure escaping it is reported and goes no further.
template <class Callback>
void RunContained(Callback&& callback) {
    try {
        std::forward<Callback>(callback)();
    } catch (const HandlerFailure& failure) {
        ReportHandlerFailure(failure);
    }
}

}  // namespace Engine
