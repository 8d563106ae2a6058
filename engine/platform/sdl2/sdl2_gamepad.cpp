/*
 * Maps SDL's controller buttons and axes to the engine's enums and scales raw stick readings. Each
 * function is a pure conversion with no state, so the caller decides what to do with an Unknown
 * result.
 */
#include "engine/platform/sdl2/sdl2_gamepad.h"

#include <SDL.h>

namespace Engine::Sdl2Gamepad {

GamepadButton ButtonFromSdl(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return GamepadButton::Unknown;
    }
}

GamepadAxis AxisFromSdl(int sdlAxis) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        default:
            return GamepadAxis::Unknown;
    }
}

// The sign stays as SDL reports it, so a stick pulled down gives a positive LeftY.
float AxisValue(int16_t raw) {
    // The negative side reaches one further than the positive.
    const float value = static_cast<float>(raw) / 32767.0f;
    // Dividing by 32767 makes full positive exactly 1, but -32768 comes out near -1.00003 and is
    // clamped to -1.
    return value < -1.0f ? -1.0f : value;
}

}  // namespace Engine::Sdl2Gamepad
