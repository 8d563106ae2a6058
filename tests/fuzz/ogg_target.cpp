// Fuzz target: an Ogg Vorbis image through the Ogg decoder, its samples all read.

#include "engine/audio/audio_clip.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const Engine::Audio::AudioClip clip = Engine::Audio::DecodeOgg(data, size, "f.ogg");
        float sum = 0.0f;
        for (size_t i = 0; i < clip.SampleCount(); ++i) sum += clip.Sample(i);
        (void)sum;
    } catch (const Engine::Audio::AudioError&) {
    }
    return 0;
}
