// Fuzz target: a WAVE image through the WAV decoder, its samples all read.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The decoder may play 16-bit samples in place: give it bytes it may keep.
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    try {
        const Engine::Audio::AudioClip clip =
            Engine::Audio::DecodeWav(bytes->data(), bytes->size(), "f.wav", bytes);
        // Every sample is a number the mixer can add.
        for (size_t i = 0; i < clip.SampleCount(); ++i)
            if (!std::isfinite(clip.Sample(i))) __builtin_trap();
    } catch (const Engine::Audio::AudioError&) {
    }
    return 0;
}
