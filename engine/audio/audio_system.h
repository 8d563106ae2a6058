#pragma once
// The application's sound: the mixer, where its output goes, and the frame
// hook that renders it on the frame clock when there is no device.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/wav_recorder.h"
#include "engine/core/application.h"
#include "engine/platform/platform.h"

namespace Engine::Audio {

/// Added by the game session (AddEngineSystems with a mixer, or
/// `app.AddSystem(std::make_unique<AudioSystem>(def))`); AudioSource
/// components find it through CurrentOrNull(). An application without one is silent
/// (its sources play nothing). Main thread only, except what the mixer says.
///
/// Where the mixer's output goes, one of:
///  - a platform device (AttachDevice): its audio thread renders the mixer;
///  - the frame clock (RunOnFrameClock): each frame renders as many frames as
///    the frame's real seconds hold, on the main thread (headless runs);
///  - nowhere until asked (the default): tests call RenderNow.
/// RecordTo writes whatever is rendered, by any of the three, to a WAV file.
class AudioSystem : public FrameSystem {
public:
    explicit AudioSystem(MixerDef def);
    /// Closes the device first, so no callback runs into a dying mixer.
    ~AudioSystem() override;

    const char* Name() const override { return "Audio"; }

    /// The current application's audio system, or nullptr.
    static AudioSystem* CurrentOrNull();

    Mixer& GetMixer() { return mixer_; }

    /// Opens this build's sound device through the platform layer and lets it pull the mixer.
    /// False with `error` when there is none; the game then stays silent (or runs on the frame clock).
    /// Inline so that only the caller, who has the backend, links the platform library.
    bool OpenDevice(std::string& error) {
        if (device_) return true;
        AudioOutputConfig config;
        config.sampleRate = kMixerSampleRate;
        device_ = OpenAudioOutput(config, &AudioSystem::DeviceCallback, this, error);
        return device_ != nullptr;
    }
    /// True while a device pulls the mixer.
    bool HasDevice() const { return device_ != nullptr; }
    /// The device's driver name, "" without one.
    std::string DeviceDriver() const { return device_ ? device_->DriverName() : std::string(); }
    /// Renders the mixer from the frame loop, `realSeconds` × 48000 frames per frame.
    /// Ignored while a device pulls.
    void RunOnFrameClock(bool on) { frameClock_ = on; }

    /// Writes all output from now on as a 48 kHz stereo float WAV file. With a
    /// device the frames travel from the audio thread through a lock-free ring
    /// and are written by the frame loop. False with `error` when the file cannot be made.
    bool RecordTo(const std::string& path, std::string& error);
    /// Writes what is still buffered and closes the recording.
    void StopRecording();
    /// True once writing the recording failed (see WavRecorder::Failed).
    bool RecordingFailed() const { return recorder_.Failed(); }
    /// Frames written to the recording so far.
    size_t RecordedFrames() const { return recorder_.Frames(); }

    /// Renders `frames` stereo frames into `out` on the calling thread (headless use; not while a device
    /// pulls).
    void RenderNow(float* out, int frames);

    /// Frame hook: frame-clock rendering and draining the recording ring.
    void Render() override;

private:
    static void DeviceCallback(void* user, float* out, int frames);
    void Capture(const float* frames, int count);
    void DrainCapture();

    Mixer mixer_;
    std::unique_ptr<AudioOutput> device_;
    bool frameClock_ = false;
    double owedFrames_ = 0.0;
    std::vector<float> scratch_;
    WavRecorder recorder_;
    // Audio-thread → main-thread ring of interleaved samples for the recording.
    std::vector<float> ring_;
    std::atomic<size_t> ringWrite_{0};
    std::atomic<size_t> ringRead_{0};
    std::atomic<bool> capturing_{false};
    std::atomic<uint64_t> ringOverruns_{0};
};

}  // namespace Engine::Audio
