#pragma once
// Decoded sounds: every clip is decoded once, when the game starts, into
// float samples the mixer reads directly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Audio {

/// A decoded sound, immutable once made. The mixer reads it from its audio
/// thread, so a clip must outlive every voice playing it: keep clips alive for
/// as long as the AudioSystem that plays them (the game holds them for the run).
struct AudioClip {
    /// A label for messages (the file it came from).
    std::string name;
    /// Frames per second of `samples`; the mixer resamples anything that is not its own rate.
    int sampleRate = 48000;
    /// 1 (mono, played on both sides) or 2 (interleaved left, right).
    int channels = 1;
    /// Interleaved samples in -1..1.
    std::vector<float> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    /// Seconds at pitch 1.
    double Length() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

/// A clip that cannot be read or decoded; the message names the file and what was wrong.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Decodes a RIFF WAVE image: PCM 8/16/24/32-bit or 32-bit float, mono or stereo.
/// Throws AudioError naming `name`.
AudioClip DecodeWav(const uint8_t* data, size_t size, const std::string& name);
/// Decodes an Ogg Vorbis image (mono or stereo) with stb_vorbis. Throws AudioError naming `name`.
AudioClip DecodeOgg(const uint8_t* data, size_t size, const std::string& name);
/// Reads and decodes a ".wav" or ".ogg" file (chosen by its contents, not its name).
/// Throws AudioError naming the file.
std::shared_ptr<const AudioClip> LoadClip(const std::string& path);

/// Writes interleaved samples (-1..1) as a RIFF WAVE file of 16-bit PCM (`bits` 16, rounded and
/// clamped) or 32-bit float (`bits` 32); false when it cannot be written.
bool WriteWavFile(const std::string& path, const float* interleaved, size_t frames, int channels,
                  int sampleRate, int bits = 32);

}  // namespace Engine::Audio
