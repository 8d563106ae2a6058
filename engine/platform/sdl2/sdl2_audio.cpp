// The desktop's sound: an SDL2 audio device pulling frames from the game's mixer.
#include <dlfcn.h>

#include <SDL.h>

#include "engine/platform/sdl2/sdl2_platform.h"

namespace Engine {

namespace {

// ALSA's error handler prints to stderr, and a machine without a sound card
// gets nine lines from it before SDL's own one-line reason.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL opens libasound itself when it tries the ALSA driver; the same library,
// opened here first, gets a handler that says nothing. The library stays
// loaded for SDL. Without libasound there is nothing to quieten.
void QuietenAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&IgnoreAlsaError);
        return true;
    }();
    (void)done;
}

class Sdl2AudioOutput final : public AudioOutput {
public:
    Sdl2AudioOutput(AudioRenderCallback render, void* user) : render_(render), user_(user) {}
    ~Sdl2AudioOutput() override {
        // SDL_CloseAudioDevice waits for a running callback to return, so the
        // mixer may be destroyed right after this.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (started_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    bool Open(const AudioOutputConfig& config, std::string& error) {
        QuietenAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("SDL audio could not start: ") + SDL_GetError();
            return false;
        }
        started_ = true;
        rate_ = config.sampleRate;
        SDL_AudioSpec want{};
        want.freq = config.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(config.bufferFrames);
        want.callback = &Sdl2AudioOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts rate, format and channels to the device's.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            error = "no sound card found, playing silent (SDL audio driver '" + DriverName() +
                    "': " + SDL_GetError() + ")";
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    int SampleRate() const override { return rate_; }
    std::string DriverName() const override {
        const char* name = SDL_GetCurrentAudioDriver();
        return name ? name : "none";
    }

private:
    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* out = static_cast<Sdl2AudioOutput*>(self);
        out->render_(out->user_, reinterpret_cast<float*>(stream),
                     bytes / static_cast<int>(2 * sizeof(float)));
    }

    AudioRenderCallback render_;
    void* user_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 48000;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdl2AudioOutput(const AudioOutputConfig& config, AudioRenderCallback render,
                                                 void* user, std::string& error) {
    auto output = std::make_unique<Sdl2AudioOutput>(render, user);
    if (!output->Open(config, error)) return nullptr;
    return output;
}

void Sdl2Vibrate(const int*, int) {}

}  // namespace Engine
