#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {
// Four seconds of stereo output: the frame loop drains it every frame.
constexpr size_t kRingSamples = size_t{1} << 19;
}  // namespace

AudioSystem::AudioSystem(MixerDef def) : mixer_(std::move(def)) {}

AudioSystem::~AudioSystem() {
    device_.reset();
    StopRecording();
}

AudioSystem* AudioSystem::CurrentOrNull() {
    Application* app = Application::CurrentOrNull();
    return app ? app->FindSystem<AudioSystem>() : nullptr;
}

bool AudioSystem::RecordTo(const std::string& path, std::string& error) {
    StopRecording();
    if (!recorder_.Open(path, 2, kMixerSampleRate, error)) return false;
    if (ring_.empty()) ring_.assign(kRingSamples, 0.0f);
    ringRead_.store(ringWrite_.load());
    capturing_.store(true);
    return true;
}

void AudioSystem::StopRecording() {
    if (!recorder_.IsOpen()) return;
    DrainCapture();
    capturing_.store(false);
    DrainCapture();
    recorder_.Close();
}

void AudioSystem::DeviceCallback(void* user, float* out, int frames) {
    auto* self = static_cast<AudioSystem*>(user);
    self->mixer_.Render(out, frames);
    if (self->capturing_.load(std::memory_order_acquire)) self->Capture(out, frames);
}

void AudioSystem::Capture(const float* frames, int count) {
    const size_t samples = static_cast<size_t>(count) * 2;
    const size_t write = ringWrite_.load(std::memory_order_relaxed);
    const size_t read = ringRead_.load(std::memory_order_acquire);
    if (write - read + samples > ring_.size()) {
        ringOverruns_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    for (size_t i = 0; i < samples; ++i) ring_[(write + i) & (ring_.size() - 1)] = frames[i];
    ringWrite_.store(write + samples, std::memory_order_release);
}

void AudioSystem::DrainCapture() {
    if (ring_.empty()) return;
    const size_t write = ringWrite_.load(std::memory_order_acquire);
    size_t read = ringRead_.load(std::memory_order_relaxed);
    while (read < write) {
        const size_t at = read & (ring_.size() - 1);
        const size_t n = std::min(write - read, ring_.size() - at);
        recorder_.Write(ring_.data() + at, n / 2);
        read += n;
    }
    ringRead_.store(read, std::memory_order_release);
}

void AudioSystem::RenderNow(float* out, int frames) {
    if (frames <= 0) return;
    mixer_.Render(out, frames);
    if (recorder_.IsOpen()) recorder_.Write(out, static_cast<size_t>(frames));
}

void AudioSystem::Render() {
    if (device_) {
        DrainCapture();
        return;
    }
    if (!frameClock_) return;
    Application* app = Application::CurrentOrNull();
    if (!app) return;
    owedFrames_ += static_cast<double>(app->Time().unscaledDeltaTime) * kMixerSampleRate;
    const int frames = static_cast<int>(std::floor(owedFrames_));
    if (frames <= 0) return;
    owedFrames_ -= frames;
    if (scratch_.size() < static_cast<size_t>(frames) * 2) scratch_.resize(static_cast<size_t>(frames) * 2);
    RenderNow(scratch_.data(), frames);
}

}  // namespace Engine::Audio
