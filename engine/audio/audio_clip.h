#pragma once
// Sounds ready to mix: every clip is read once, when the game starts. A 16-bit
// file is played from its own bytes, read whole into memory; other formats are
// decoded into samples the mixer reads directly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Audio {

/// A 16-bit sample's level in -1..1.
inline float Pcm16Level(int16_t s) {
    return static_cast<float>(s) * (1.0f / 32768.0f);
}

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
    /// Interleaved samples in -1..1: clips made in code, and files of 24 or 32 bits.
    std::vector<float> samples;
    /// Or, for 8- and 16-bit files and Ogg Vorbis, interleaved 16-bit samples
    /// (the level is value / 32768): half the memory of floats, the same sound.
    /// When set, `samples` is unused. They live in `pcm16Owner`: a decoded
    /// buffer, or the file's own bytes.
    const int16_t* pcm16 = nullptr;
    size_t pcm16Count = 0;
    std::shared_ptr<const void> pcm16Owner;

    size_t SampleCount() const { return pcm16 ? pcm16Count : samples.size(); }
    size_t Frames() const { return channels > 0 ? SampleCount() / static_cast<size_t>(channels) : 0; }
    /// Sample `i` (interleaved) in -1..1, whichever way the clip holds it.
    float Sample(size_t i) const { return pcm16 ? Pcm16Level(pcm16[i]) : samples[i]; }
    /// Every sample in -1..1 (a copy, for tools and checks).
    std::vector<float> ToFloat() const;
    /// Seconds at pitch 1.
    double Length() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

/// A clip that cannot be read or decoded; the message names the file and what was wrong.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Decodes a RIFF WAVE image: PCM 8/16/24/32-bit or 32-bit float, mono or stereo.
/// 16-bit samples are played in place when `owner` keeps `data` alive (the clip
/// then shares it); otherwise they are copied. Throws AudioError naming `name`.
AudioClip DecodeWav(const uint8_t* data, size_t size, const std::string& name,
                    std::shared_ptr<const void> owner = nullptr);
/// Decodes an Ogg Vorbis image (mono or stereo) with stb_vorbis. Throws AudioError naming `name`.
AudioClip DecodeOgg(const uint8_t* data, size_t size, const std::string& name);
/// Reads and decodes a ".wav" or ".ogg" file (chosen by its contents, not its name).
/// A 16-bit WAVE file is read whole into memory and played from there, so the file
/// changing or shrinking afterwards cannot reach the clip. Throws AudioError naming the file.
std::shared_ptr<const AudioClip> LoadClip(const std::string& path);

/// Writes interleaved samples (-1..1) as a RIFF WAVE file of 16-bit PCM (`bits` 16, rounded and
/// clamped) or 32-bit float (`bits` 32); false when it cannot be written.
bool WriteWavFile(const std::string& path, const float* interleaved, size_t frames, int channels,
                  int sampleRate, int bits = 32);

}  // namespace Engine::Audio
