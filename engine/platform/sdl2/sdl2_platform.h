#pragma once
// Desktop backend: an SDL2 window with an OpenGL ES 3.0 context.

#include <memory>

#include "engine/platform/platform.h"

namespace Engine {

/// A new SDL2 platform, not yet opened. SDL is initialised by Open and shut down by Close.
std::unique_ptr<Platform> CreateSdl2Platform();

}  // namespace Engine
