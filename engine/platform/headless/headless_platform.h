#pragma once
// A platform with no window and no GL: the clock and paths are real, events
// come only from InjectEvent. Used by logic tests and servers.

#include <memory>

#include "engine/platform/platform.h"

namespace Engine {

/// A new headless platform; Open always succeeds and reports the configured size.
std::unique_ptr<Platform> CreateHeadlessPlatform();

/// There is no sound device headless: always nullptr with the reason in `error`.
/// (Headless runs render the mixer themselves, on the frame clock.)
std::unique_ptr<AudioOutput> OpenHeadlessAudioOutput(const AudioOutputConfig& config,
                                                     AudioRenderCallback render, void* user,
                                                     std::string& error);

/// Does nothing.
void HeadlessVibrate(const int* pattern, int count);

}  // namespace Engine
