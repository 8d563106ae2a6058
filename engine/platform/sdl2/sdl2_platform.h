#pragma once
// Desktop backend: an SDL2 window with an OpenGL ES 3.0 context.

#include <memory>

#include "engine/platform/platform.h"

namespace Engine {

/// A new SDL2 platform, not yet opened. SDL is initialised by Open and shut down by Close.
std::unique_ptr<Platform> CreateSdl2Platform();

/// SDL2's audio device (any driver SDL_AUDIODRIVER picks: pulseaudio, alsa,
/// dummy, disk), 48 kHz stereo float; SDL converts when the device differs.
/// Initialises and quits SDL's audio subsystem on its own, independently of the window.
std::unique_ptr<AudioOutput> OpenSdl2AudioOutput(const AudioOutputConfig& config, AudioRenderCallback render,
                                                 void* user, std::string& error);

/// Desktop computers have no vibration motor: does nothing.
void Sdl2Vibrate(const int* pattern, int count);

}  // namespace Engine
