#pragma once
// A platform with no window and no GL: the clock and paths are real, events
// come only from InjectEvent. Used by logic tests and servers.

#include <memory>

#include "engine/platform/platform.h"

namespace Engine {

/// A new headless platform; Open always succeeds and reports the configured size.
std::unique_ptr<Platform> CreateHeadlessPlatform();

}  // namespace Engine
