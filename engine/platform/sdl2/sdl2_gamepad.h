#pragma once
// SDL's game controller conventions turned into ours, kept free of SDL types
// so they can be checked without a controller.

#include <cstdint>

#include "engine/platform/platform.h"

namespace Engine::Sdl2Gamepad {

/// Our button for an SDL_GameControllerButton value; Unknown for the rest.
GamepadButton ButtonFromSdl(int sdlButton);
/// Our axis for an SDL_GameControllerAxis value; Unknown for all but the left stick.
GamepadAxis AxisFromSdl(int sdlAxis);
/// An axis reading (-32768..32767) as -1..1.
float AxisValue(int16_t raw);

}  // namespace Engine::Sdl2Gamepad
