#pragma once
// The game in a window: events in, frames stepped in real time, frames presented.

#include <string>

#include "app/game_session.h"

namespace Socketfall {

/// Tries to open a (hidden) window with a GL context here; false with a reason when it can't.
bool ProbeDisplay(std::string& reason);

/// Runs the session in a window until it is closed (or --frames runs out);
/// with --screenshot writes the last frame as PNG. Returns the exit code.
int RunDesktop(GameSession& session, const CommandLine& cl);

}  // namespace Socketfall
