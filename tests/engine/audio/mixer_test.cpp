// The mixer heard through its output: levels, the low-pass, the limiter,
// pitch, clicks, voices and the clip decoders.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav_recorder.h"
#include "tests/engine/audio/signal.h"

namespace {

using namespace Engine::Audio;
using namespace SignalTest;

std::shared_ptr<AudioClip> Sine(double hz, double seconds, float amplitude = 0.5f, int rate = 48000) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = rate;
    const size_t n = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < n; ++i) clip->samples.push_back(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
    return clip;
}

// Tones spread over the spectrum, looping seamlessly (whole cycles in one second).
std::shared_ptr<AudioClip> Chord() {
    auto clip = std::make_shared<AudioClip>();
    for (size_t i = 0; i < 48000; ++i) {
        double v = 0.0;
        for (double hz : {50.0, 200.0, 1000.0, 2000.0, 3000.0, 4000.0})
            v += std::sin(2.0 * M_PI * hz * i / 48000.0);
        clip->samples.push_back(static_cast<float>(v / 8.0));
    }
    return clip;
}

MixerDef TwoGroups() {
    MixerDef def;
    def.groups = {{"sound", "SoundVolume", "", 0.0f, 22000.0f},
                  {"music", "MusicVolume", "MusicLowpass", 0.0f, 22000.0f}};
    return def;
}

std::vector<float> Render(Mixer& mixer, double seconds, int block = 480) {
    std::vector<float> out(static_cast<size_t>(seconds * 48000) * 2);
    for (size_t at = 0; at < out.size() / 2; at += block) {
        const int n = static_cast<int>(std::min<size_t>(block, out.size() / 2 - at));
        mixer.Render(out.data() + 2 * at, n);
    }
    return out;
}

TEST(Mixer, AVoiceAtUnityComesOutAtTheClipsLevelOnBothSides) {
    Mixer mixer(TwoGroups());
    auto clip = Sine(440.0, 1.0);
    const SourceId source = mixer.CreateSource();
    mixer.Play(source, *clip, 1.0f, false);
    const auto out = Render(mixer, 1.0);
    const double clipRms = Rms(clip->samples);
    EXPECT_NEAR(Db(Rms(Channel(out, 0, 4800, 43200))), Db(clipRms), 0.1);
    EXPECT_NEAR(Db(Rms(Channel(out, 1, 4800, 43200))), Db(clipRms), 0.1);
}

struct VolumeCase {
    const char* name;
    float decibels;
    double expectedDb;  // relative to the clip
};
void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(GroupVolume, ScalesTheGroupByItsDecibelsWithMinus80AsSilence) {
    Mixer mixer(TwoGroups());
    auto clip = Sine(440.0, 2.0);
    const SourceId source = mixer.CreateSource();
    mixer.SetSourceGroup(source, mixer.FindGroup("sound"));
    ASSERT_TRUE(mixer.SetFloat("SoundVolume", GetParam().decibels));
    mixer.Play(source, *clip, 1.0f, false);
    const auto out = Render(mixer, 1.0);
    const double level = Db(Rms(Channel(out, 0, 9600, 43200)));
    if (GetParam().decibels <= kSilenceDecibels)
        EXPECT_LT(level, -80.0);
    else
        EXPECT_NEAR(level, Db(Rms(clip->samples)) + GetParam().expectedDb, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Levels, GroupVolume,
                         ::testing::Values(VolumeCase{"Unity", 0.0f, 0.0}, VolumeCase{"Minus6", -6.0f, -6.0},
                                           VolumeCase{"Minus40", -40.0f, -40.0},
                                           VolumeCase{"Silent", -80.0f, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, TheLowpassFallsAt24DbPerOctaveAndLeavesTheBassAlone) {
    Mixer mixer(TwoGroups());
    ASSERT_TRUE(mixer.SetFloat("MusicLowpass", 250.0f));
    auto clip = Chord();
    const SourceId source = mixer.CreateSource();
    mixer.SetSourceGroup(source, mixer.FindGroup("music"));
    mixer.Play(source, *clip, 1.0f, true);
    const auto filtered = Channel(Render(mixer, 1.5), 0, 24000);
    const std::vector<float> reference(clip->samples.begin(), clip->samples.begin() + filtered.size());
    const double bass = 10.0 * std::log10(PowerAt(filtered, 50.0) / PowerAt(reference, 50.0));
    // 1 kHz is two octaves above 250 Hz: 48 dB down; 2 kHz three octaves: 72 dB.
    const double at1k = 10.0 * std::log10(PowerAt(filtered, 1000.0) / PowerAt(reference, 1000.0));
    const double at2k = 10.0 * std::log10(PowerAt(filtered, 2000.0) / PowerAt(reference, 2000.0));
    EXPECT_NEAR(bass, 0.0, 0.5);
    EXPECT_NEAR(at1k, -48.0, 3.0);
    EXPECT_LT(at2k, -68.0);
}

TEST(Mixer, ParameterStepsGlideWithoutClicks) {
    Mixer mixer(TwoGroups());
    mixer.SetFloat("MusicLowpass", 100.0f);
    auto clip = Chord();
    const SourceId source = mixer.CreateSource();
    mixer.SetSourceGroup(source, mixer.FindGroup("music"));
    mixer.Play(source, *clip, 1.0f, true);
    Render(mixer, 0.5);
    // The chord's own steepest slope: a click would jump far beyond it.
    const double chordSlope = LargestStep(clip->samples);
    mixer.SetFloat("MusicLowpass", 22000.0f);
    EXPECT_LE(LargestStep(Channel(Render(mixer, 0.5), 0)), chordSlope * 1.05);
    mixer.SetFloat("MusicVolume", -80.0f);
    EXPECT_LE(LargestStep(Channel(Render(mixer, 0.2), 0)), chordSlope * 1.05);
}

TEST(Mixer, ManySimultaneousPlaysNeverClip) {
    Mixer mixer(TwoGroups());
    auto clip = Sine(220.0, 1.0, 0.9f);
    std::vector<SourceId> sources;
    for (int i = 0; i < 40; ++i) {
        sources.push_back(mixer.CreateSource());
        mixer.Play(sources.back(), *clip, 1.0f, false);
    }
    const auto out = Render(mixer, 1.2);
    EXPECT_LE(Peak(out), 0.891 + 1e-6);
    EXPECT_GT(Peak(out), 0.8);
    EXPECT_EQ(mixer.PlayingVoices(), 0);
}

TEST(Mixer, PitchResamplesAndIsKeptByTheVoiceItStarted) {
    Mixer mixer(TwoGroups());
    auto clip = Sine(400.0, 1.0, 0.5f, 24000);  // a clip at half the mixer's rate
    const SourceId source = mixer.CreateSource();
    mixer.SetSourcePitch(source, 1.5f);
    mixer.Play(source, *clip, 1.0f, false);
    mixer.SetSourcePitch(source, 1.0f);  // the running voice keeps 1.5
    const auto out = Channel(Render(mixer, 0.5), 0, 2400, 21600);
    EXPECT_NEAR(ToneFrequency(out), 600.0, 1.0);
}

TEST(Mixer, ALoopResampledAcrossItsSeamStaysSmoothAndInTune) {
    Mixer mixer(TwoGroups());
    auto clip = Sine(400.0, 1.0);  // whole cycles: a seamless loop
    const SourceId source = mixer.CreateSource();
    mixer.SetSourcePitch(source, 1.37f);
    mixer.Play(source, *clip, 1.0f, true);
    const auto out = Channel(Render(mixer, 3.0), 0);  // four trips round the loop
    EXPECT_NEAR(ToneFrequency(out), 548.0, 0.5);
    EXPECT_LE(LargestStep(out), LargestStep(clip->samples) * 1.37 * 1.02);
    EXPECT_NEAR(Db(Rms(out)), Db(Rms(clip->samples)), 0.1);
}

TEST(Mixer, StopFadesTheSourceOutAndFreesItsVoices) {
    Mixer mixer(TwoGroups());
    auto clip = Sine(300.0, 1.0);
    const SourceId source = mixer.CreateSource();
    mixer.Play(source, *clip, 1.0f, true);
    Render(mixer, 0.1);
    EXPECT_EQ(mixer.SourceVoices(source), 1);
    mixer.Stop(source);
    const auto tail = Channel(Render(mixer, 0.05), 0);
    EXPECT_LE(LargestStep(tail), LargestStep(clip->samples) * 1.05);
    EXPECT_EQ(Peak(std::vector<float>(tail.begin() + 480, tail.end())), 0.0);
    EXPECT_EQ(mixer.SourceVoices(source), 0);
}

TEST(Mixer, PausedTheOutputFallsSilentWithoutAClickAndEveryVoiceResumesWhereItStopped) {
    Mixer mixer(TwoGroups());
    auto clip = Sine(300.0, 1.0);
    const SourceId source = mixer.CreateSource();
    mixer.Play(source, *clip, 1.0f, false);
    const auto before = Channel(Render(mixer, 0.25), 0);
    mixer.SetPaused(true);
    const auto paused = Channel(Render(mixer, 0.5), 0);
    EXPECT_LE(LargestStep(paused), LargestStep(clip->samples) * 1.05) << "a ramp, not a click";
    EXPECT_EQ(Peak(std::vector<float>(paused.begin() + 240, paused.end())), 0.0) << "silent after 5 ms";
    EXPECT_EQ(mixer.SourceVoices(source), 1) << "held, not ended";
    mixer.SetPaused(false);
    const auto after = Channel(Render(mixer, 1.0), 0);
    EXPECT_LE(LargestStep(after), LargestStep(clip->samples) * 1.05);
    // A quarter second before, the rest after: the whole clip but the 5 ms that faded out.
    auto sounding = [](const std::vector<float>& x, size_t from, size_t to) {
        size_t last = from;
        for (size_t i = from; i < to; ++i)
            if (std::fabs(x[i]) > 1e-4f) last = i;
        return last;
    };
    const size_t end = sounding(after, 0, after.size());
    EXPECT_NEAR(double(before.size() + end) / 48000.0, 1.0 - 0.005, 0.002);
}

TEST(Mixer, AFullVoiceTableMakesRoomByEndingTheOldestOneShotButKeepsLoops) {
    MixerDef def = TwoGroups();
    def.maxVoices = 4;
    Mixer mixer(def);
    auto clip = Sine(300.0, 2.0);
    const SourceId music = mixer.CreateSource();
    mixer.Play(music, *clip, 1.0f, true);
    const SourceId effects = mixer.CreateSource();
    for (int i = 0; i < 6; ++i) mixer.Play(effects, *clip, 0.1f, false);
    Render(mixer, 0.01);
    EXPECT_EQ(mixer.SourceVoices(music), 1);
    EXPECT_EQ(mixer.SourceVoices(effects), 3);
}

TEST(Mixer, UnknownParametersAreRefusedAndReadBackWhatWasSet) {
    Mixer mixer(TwoGroups());
    float value = 1.0f;
    EXPECT_FALSE(mixer.SetFloat("Reverb", 3.0f));
    EXPECT_FALSE(mixer.GetFloat("Reverb", value));
    EXPECT_TRUE(mixer.SetFloat("MusicLowpass", 640.0f));
    EXPECT_TRUE(mixer.GetFloat("MusicLowpass", value));
    EXPECT_EQ(value, 640.0f);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Clips, WavFilesRoundTripIn16BitAndFloat) {
    auto clip = Sine(440.0, 0.1);
    const std::string dir = ::testing::TempDir();
    for (int bits : {16, 32}) {
        const std::string path = dir + "/round" + std::to_string(bits) + ".wav";
        ASSERT_TRUE(WriteWavFile(path, clip->samples.data(), clip->Frames(), 1, 48000, bits));
        const auto back = LoadClip(path);
        ASSERT_EQ(back->Frames(), clip->Frames());
        EXPECT_EQ(back->sampleRate, 48000);
        double worst = 0.0;
        for (size_t i = 0; i < clip->samples.size(); ++i)
            worst = std::fmax(worst, std::fabs(back->Sample(i) - clip->samples[i]));
        EXPECT_LT(worst, bits == 16 ? 1.0 / 32000 : 1e-7);
    }
}

// A 16-bit file is played from its own samples; mixed, it must come out
// exactly as the same clip held as floats: one shot and a pitched loop across
// its seam, mono and stereo.
TEST(Clips, A16BitClipMixesExactlyAsItsFloatCopy) {
    const std::string dir = ::testing::TempDir();
    for (int channels : {1, 2}) {
        auto tone = Sine(440.0, 0.2);
        std::vector<float> interleaved;
        for (size_t i = 0; i < tone->samples.size(); ++i)
            for (int c = 0; c < channels; ++c) interleaved.push_back(tone->samples[i] * (c ? -0.5f : 1.0f));
        const std::string path = dir + "/pcm16_" + std::to_string(channels) + ".wav";
        ASSERT_TRUE(WriteWavFile(path, interleaved.data(), tone->Frames(), channels, 48000, 16));
        const auto wav = LoadClip(path);
        ASSERT_NE(wav->pcm16, nullptr) << "kept as 16-bit samples";
        ASSERT_EQ(wav->Frames(), tone->Frames());
        AudioClip floats = *wav;
        floats.pcm16 = nullptr;
        floats.samples = wav->ToFloat();
        for (bool loop : {false, true}) {
            std::vector<float> outs[2];
            for (int k = 0; k < 2; ++k) {
                Mixer mixer(TwoGroups());
                const SourceId source = mixer.CreateSource();
                mixer.SetSourcePitch(source, loop ? 1.37f : 1.0f);
                mixer.Play(source, k ? floats : *wav, 1.0f, loop);
                outs[k] = Render(mixer, 0.5);
            }
            EXPECT_EQ(outs[0], outs[1]) << channels << " channel(s), loop " << loop;
            EXPECT_GT(Peak(outs[0]), 0.3);
        }
    }
}

// A sound file cut short or rewritten while the game plays (an update, a sync tool) leaves the
// loaded clip as it was read: it plays every sample, as the one loaded from an untouched file.
TEST(Clips, AFileChangedAfterLoadingLeavesItsClipWhole) {
    const std::string dir = ::testing::TempDir();
    auto tone = Sine(440.0, 2.0);
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } changes[] = {
        {"CutToNothing", [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
        {"CutToItsHeader", [](const std::string& path) { std::filesystem::resize_file(path, 44); }},
        {"Overwritten",
         [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "not a sound"; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const std::string path = dir + "/changed_" + change.name + ".wav";
        ASSERT_TRUE(WriteWavFile(path, tone->samples.data(), tone->Frames(), 1, 48000, 16));
        const auto clip = LoadClip(path);
        const std::vector<float> before = clip->ToFloat();
        change.change(path);
        EXPECT_EQ(clip->ToFloat(), before);
        Mixer mixer(TwoGroups());
        mixer.Play(mixer.CreateSource(), *clip, 1.0f, false);
        EXPECT_GT(Peak(Render(mixer, 0.5)), 0.3);
    }
}

TEST(Clips, TheRecorderWritesAStereoFloatWaveOfWhatItWasGiven) {
    const std::string path = ::testing::TempDir() + "/recorded.wav";
    std::vector<float> frames;
    for (int i = 0; i < 960; ++i) {
        frames.push_back(0.25f);
        frames.push_back(-0.5f);
    }
    {
        WavRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(path, 2, 48000, error)) << error;
        recorder.Write(frames.data(), 480);
        recorder.Write(frames.data(), 480);
    }
    const auto clip = LoadClip(path);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->sampleRate, 48000);
    ASSERT_EQ(clip->Frames(), 960u);
    EXPECT_EQ(clip->Sample(1918), 0.25f);
    EXPECT_EQ(clip->Sample(1919), -0.5f);
}

TEST(Clips, OggVorbisDecodesThroughStbVorbis) {
    // fixtures/tone.ogg: 0.25 s of 440 Hz at half scale, 48 kHz mono
    // (sox -n -r 48000 -c 1 tone.wav synth 0.25 sine 440 fade 0.01 0.25 0.01 vol 0.5; sox tone.wav -C 0
    // tone.ogg).
    const auto clip = LoadClip(SOCKETFALL_AUDIO_FIXTURES "tone.ogg");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 48000);
    EXPECT_NEAR(clip->Length(), 0.25, 0.01);
    EXPECT_NEAR(ToneFrequency(clip->ToFloat()), 440.0, 1.0);
    EXPECT_NEAR(Peak(clip->ToFloat()), 0.5, 0.05);
}

TEST(Clips, BadFilesAreRefusedNamingTheFile) {
    const std::string path = ::testing::TempDir() + "/not_a_sound.wav";
    std::ofstream(path) << "hello";
    try {
        LoadClip(path);
        FAIL() << "expected AudioError";
    } catch (const AudioError& e) {
        EXPECT_NE(std::string(e.what()).find("not_a_sound.wav"), std::string::npos) << e.what();
    }
    EXPECT_THROW(LoadClip(::testing::TempDir() + "/missing.wav"), AudioError);
    auto bytes = ReadAll(SOCKETFALL_AUDIO_FIXTURES "tone.ogg");
    bytes.resize(bytes.size() / 3);
    EXPECT_THROW(DecodeOgg(bytes.data(), bytes.size(), "cut.ogg"), AudioError);
}

}  // namespace
