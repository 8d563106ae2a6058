/*
 * Chooses the window mode a run opens in and flips it in play, sharing one saved int between runs.
 */
#include "app/fullscreen.h"

#include "engine/platform/platform.h"
#include "engine/storage/key_value_store.h"

namespace Socketfall {

bool OpensFullscreen(const CommandLine& cl, const Engine::KeyValueStore& store) {
    if (cl.fullscreen) return true;
    if (cl.windowSize) return false;
    // A missing key reads as 0, and anything but 1 means a window.
    return store.GetInt(kFullscreenKey, 0) == 1;
}

bool ToggleFullscreen(Engine::Platform& platform, Engine::KeyValueStore& store) {
    const bool on = !platform.Fullscreen();
    if (!platform.SetFullscreen(on)) return false;
    store.SetInt(kFullscreenKey, on ? 1 : 0);
    return true;
}

}  // namespace Socketfall
