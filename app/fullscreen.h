#pragma once
// Fullscreen on the desktop: F11 switches, the save remembers the player's
// choice, and --fullscreen asks for it for one run.

#include "app/command_line.h"

namespace Engine {
class KeyValueStore;
class Platform;
}  // namespace Engine

namespace Socketfall {

/// The save key of the player's last F11 choice: int 1 for fullscreen, 0 for a window.
inline constexpr const char* kFullscreenKey = "Fullscreen";

/// Whether a shown window opens fullscreen: --fullscreen always (the save is
/// left as it is); else a --window-size asked for gets its window; else the
/// player's last F11 choice.
bool OpensFullscreen(const CommandLine& cl, const Engine::KeyValueStore& store);

/// F11: switches the window to fullscreen or back and, when the platform
/// could, keeps the choice in the save for the next run. False when nothing changed.
bool ToggleFullscreen(Engine::Platform& platform, Engine::KeyValueStore& store);

}  // namespace Socketfall
