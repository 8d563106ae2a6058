// CreatePlatform() for the backend CMake chose; exactly one SOCKETFALL_PLATFORM_* is defined.
#include "engine/platform/platform.h"

#if defined(SOCKETFALL_PLATFORM_SDL2)
#include "engine/platform/sdl2/sdl2_platform.h"
#elif defined(SOCKETFALL_PLATFORM_WEB)
#include "engine/platform/web/web_platform.h"
#elif defined(SOCKETFALL_PLATFORM_HEADLESS)
#include "engine/platform/headless/headless_platform.h"
#else
#error "No platform backend selected: set SOCKETFALL_PLATFORM to sdl2, web or headless"
#endif

namespace Engine {

// The backend is fixed when this source is compiled, not at run time. The last branch can only
// mean headless, since the #error above stops a build with no backend defined.
std::unique_ptr<Platform> CreatePlatform() {
#if defined(SOCKETFALL_PLATFORM_SDL2)
    return CreateSdl2Platform();
#elif defined(SOCKETFALL_PLATFORM_WEB)
    return CreateWebPlatform();
#else
    return CreateHeadlessPlatform();
#endif
}

// Arguments pass to the backend unchanged, and so does its result. Callers must handle nullptr:
// the headless backend returns it every time and puts the reason in error.
std::unique_ptr<AudioOutput> OpenAudioOutput(const AudioOutputConfig& config, AudioRenderCallback render,
                                             void* user, std::string& error) {
#if defined(SOCKETFALL_PLATFORM_SDL2)
    return OpenSdl2AudioOutput(config, render, user, error);
#elif defined(SOCKETFALL_PLATFORM_WEB)
    return OpenWebAudioOutput(config, render, user, error);
#else
    return OpenHeadlessAudioOutput(config, render, user, error);
#endif
}

// The pattern and its count are forwarded unchecked; in a headless build the call has no effect.
void Vibrate(const int* pattern, int count) {
#if defined(SOCKETFALL_PLATFORM_SDL2)
    Sdl2Vibrate(pattern, count);
#elif defined(SOCKETFALL_PLATFORM_WEB)
    WebVibrate(pattern, count);
#else
    HeadlessVibrate(pattern, count);
#endif
}

}  // namespace Engine
