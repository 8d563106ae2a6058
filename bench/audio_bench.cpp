// The mixer's cost per 10 ms of 48 kHz stereo with 16 voices and the music's
// low-pass running, with the allocations it makes; and the start-up time of
// decoding every clip of the sound table.

#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/audio/mixer.h"
#include "game/scenes/game_config.h"

namespace {

using namespace Engine::Audio;

std::shared_ptr<AudioClip> Tone(double hz, int channels, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    const size_t frames = static_cast<size_t>(seconds * 48000);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            clip->samples.push_back(0.2f * static_cast<float>(std::sin(2.0 * M_PI * hz * i / 48000.0)));
    return clip;
}

// One looping stereo music voice through the filter, fifteen effects at assorted pitches.
void MixerBlock(benchmark::State& state) {
    MixerDef def;
    def.groups = {{"sound", "SoundVolume", "", 0.0f, 22000.0f},
                  {"music", "MusicVolume", "MusicLowpass", 0.0f, 22000.0f}};
    Mixer mixer(def);
    mixer.SetFloat("MusicLowpass", 5000.0f);
    auto music = Tone(110.0, 2, 4.0);
    auto effect = Tone(880.0, 1, 4.0);
    const SourceId musicSource = mixer.CreateSource();
    mixer.SetSourceGroup(musicSource, mixer.FindGroup("music"));
    mixer.Play(musicSource, *music, 1.0f, true);
    for (int i = 0; i < 15; ++i) {
        const SourceId s = mixer.CreateSource();
        mixer.SetSourceGroup(s, mixer.FindGroup("sound"));
        mixer.SetSourcePitch(s, 1.0f + 0.05f * i);
        mixer.Play(s, *effect, 0.5f, true);
    }
    float out[480 * 2];
    mixer.Render(out, 480);
    long allocations = 0;
    float cutoff = 100.0f;
    for (auto _ : state) {
        // The cut-off keeps moving, as during a fade.
        cutoff = cutoff > 5000.0f ? 100.0f : cutoff * 1.01f;
        mixer.SetFloat("MusicLowpass", cutoff);
        const long before = Bench::Allocations();
        mixer.Render(out, 480);
        allocations += Bench::Allocations() - before;
        benchmark::DoNotOptimize(out);
    }
    state.counters["voices"] = mixer.PlayingVoices();
    state.counters["allocs_per_10ms"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(MixerBlock)->Unit(benchmark::kMicrosecond);

// What start-up pays for the sounds: reading and decoding every clip of the shipped table.
void DecodeEveryClip(benchmark::State& state) {
    Socketfall::GameConfig config = Socketfall::GameConfig::Load(SOCKETFALL_BUILD_DATA);
    size_t frames = 0;
    for (auto _ : state) {
        config.DecodeSounds();
        frames = 0;
        for (const auto& entry : config.sounds.audioData) frames += entry.clip ? entry.clip->Frames() : 0;
    }
    state.counters["clips"] = static_cast<double>(config.sounds.audioData.size());
    state.counters["seconds_of_sound"] = static_cast<double>(frames) / 48000.0;
}
BENCHMARK(DecodeEveryClip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
