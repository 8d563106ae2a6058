#pragma once
// The game's software mixer: voices (a clip with gain, pitch and loop) feed
// mixer groups ("sound", "music", ...) whose exposed parameters are named
// floats — a volume in decibels and, where the group has one, a low-pass
// cut-off in hertz — and the groups feed a master limiter.
//
// Threads: every call except Render is for the game thread. Render runs on
// the platform's audio thread (or on the game thread in headless runs) and
// meets the game thread only through atomics and a lock-free command queue:
// it never locks, never waits and never allocates. A command that finds the
// queue full is dropped and counted (DroppedCommands).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace Engine::Audio {

/// The rate the mixer renders at and every output plays at.
inline constexpr int kMixerSampleRate = 48000;
/// A volume parameter at or below this many decibels is silence (gain 0).
inline constexpr float kSilenceDecibels = -80.0f;
/// Linear gain of a volume in decibels; 0 at or below kSilenceDecibels.
float DecibelsToGain(float decibels);

/// One output group and the parameters it exposes (empty names expose nothing).
struct MixerGroupDef {
    std::string name;
    /// Exposed volume parameter, in decibels (0 = unchanged, -80 = silent).
    std::string volumeParameter;
    /// Exposed low-pass cut-off parameter in hertz; empty: the group has no filter.
    std::string lowpassParameter;
    float volumeDecibels = 0.0f;
    float lowpassHertz = 22000.0f;
};

struct MixerDef {
    /// Voices that can sound at once; a play beyond them replaces the oldest one-shot.
    int maxVoices = 48;
    /// Sources (players owning voices) that can exist at once.
    int maxSources = 64;
    /// Peak the master limiter holds the output to (0.891 = -1 dBFS).
    float limiterCeiling = 0.891f;
    std::vector<MixerGroupDef> groups;
};

/// A source slot; -1 is none.
using SourceId = int;

class Mixer {
public:
    /// Allocates everything it will ever use. A def without groups gets one group "master".
    explicit Mixer(MixerDef def);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return kMixerSampleRate; }

    // ---- game thread ----
    /// Index of the group called `name`, or -1.
    int FindGroup(std::string_view name) const;
    const std::string& GroupName(int group) const;
    /// Sets an exposed parameter; false when no group exposes `name`. The mixer
    /// glides to the new value within a few milliseconds, so steps never click.
    bool SetFloat(std::string_view name, float value);
    /// The value last set (or the def's), false when no group exposes `name`.
    bool GetFloat(std::string_view name, float& value) const;

    /// A new source routed to group 0 with volume 1 and pitch 1; -1 when all are in use.
    SourceId CreateSource();
    /// Stops the source's voices and frees its slot.
    void DestroySource(SourceId source);
    /// Volume (linear) applied live to every voice of the source.
    void SetSourceVolume(SourceId source, float volume);
    /// Pitch (playback speed) given to the source's next plays; running voices keep theirs.
    void SetSourcePitch(SourceId source, float pitch);
    /// The group the source's next plays go to.
    void SetSourceGroup(SourceId source, int group);
    /// Starts `clip` on the source at the source's pitch, with `volumeScale` on top of the
    /// source's volume. The clip must outlive the mixer's use of it (see AudioClip).
    void Play(SourceId source, const AudioClip& clip, float volumeScale, bool loop);
    /// Fades the source's voices out over a few milliseconds and ends them.
    void Stop(SourceId source);
    /// Paused, the output falls silent within 5 ms and every voice holds its place
    /// (the music resumes where it stopped); plays asked for meanwhile start on resuming.
    void SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
    bool Paused() const { return paused_.load(std::memory_order_relaxed); }

    // ---- audio thread ----
    /// Mixes `frames` interleaved stereo frames into `out` (overwriting it).
    void Render(float* out, int frames);
    /// Render as a plain C callback, with the mixer as `user` (platform AudioRenderCallback).
    static void RenderCallback(void* user, float* out, int frames);

    // ---- any thread ----
    /// Voices sounding after the last Render.
    int PlayingVoices() const { return playingVoices_.load(std::memory_order_relaxed); }
    /// Voices of `source` sounding after the last Render.
    int SourceVoices(SourceId source) const;
    /// Commands lost to a full queue since start.
    uint64_t DroppedCommands() const { return dropped_.load(std::memory_order_relaxed); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<int> playingVoices_{0};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<bool> paused_{false};
};

}  // namespace Engine::Audio
