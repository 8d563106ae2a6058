// sound_synth: makes every sound and the music of the game from oscillators,
// noise and envelopes, and writes them as 48 kHz WAV files.
//
//   sound_synth --out DIR
//
// The clips are the rows of the game's sound table (data/config/sounds.json,
// through the generated game/audio/sound_list.h): each row's clip is made by
// the function named like its id, at the row's peak level.
//
// Every note starts with an attack of at least a few milliseconds and ends on
// a decay to silence, so no clip clicks; every clip is scaled to a peak below
// full scale, so none clips. The music loops seamlessly: note tails that run
// past the end are folded back onto its start.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/audio/sound_list.h"

namespace {

constexpr int kRate = 48000;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// A deterministic noise source (the same bytes on every build).
struct Noise {
    uint32_t state = 0x1234567u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float Midi(int note) {
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// Attack to 1 in `attack` seconds, then an exponential decay with time constant `tau`.
float Pluck(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    const float rise = t < attack ? t / attack : 1.0f;
    return rise * std::exp(-(t - (t < attack ? t : attack)) / tau);
}

// Attack, hold at 1, release over `release`: for sustained notes.
float Gate(float t, float attack, float length, float release) {
    if (t < 0.0f || t > length + release) return 0.0f;
    if (t < attack) return t / attack;
    if (t < length) return 1.0f;
    return 1.0f - (t - length) / release;
}

// A band-limited soft square: odd harmonics up to `harmonics`, rolled off as 1/n².
float SoftSquare(float phase, int harmonics) {
    float v = 0.0f;
    for (int n = 1; n <= harmonics; n += 2) v += std::sin(phase * n) / (n * n * 0.5f + 0.5f);
    return v * 0.8f;
}

// One-pole low-pass for shaping noise and buzz, `hz` cut-off.
struct OnePole {
    float z = 0.0f;
    float Run(float x, float hz) {
        const float a = 1.0f - std::exp(-kTwoPi * hz / kRate);
        z += a * (x - z);
        return z;
    }
};

struct Clip {
    int channels = 1;
    std::vector<float> samples;
    size_t Frames() const { return samples.size() / channels; }
};

Clip Mono(float seconds, const std::function<float(float)>& voice) {
    Clip clip;
    const size_t frames = static_cast<size_t>(seconds * kRate);
    clip.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) clip.samples[i] = voice(static_cast<float>(i) / kRate);
    return clip;
}

// Scales the clip to `peakDb` dBFS.
void Scale(Clip& clip, float peakDb) {
    float peak = 0.0f;
    for (float v : clip.samples) peak = std::fmax(peak, std::fabs(v));
    const float gain = peak > 0.0f ? std::pow(10.0f, peakDb / 20.0f) / peak : 1.0f;
    for (float& v : clip.samples) v *= gain;
}

// Scales the clip to `peakDb` dBFS and fades its last 5 ms to silence.
void Finish(Clip& clip, float peakDb) {
    Scale(clip, peakDb);
    const size_t fade = std::min<size_t>(clip.Frames(), kRate / 200);
    for (size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / fade;
        for (int c = 0; c < clip.channels; ++c)
            clip.samples[(clip.Frames() - 1 - i) * clip.channels + c] *= g;
    }
}

Clip Put() {
    Noise noise;
    OnePole hp, lp;
    return Mono(0.16f, [&](float t) {
        // A bright wooden "tock": a high partial pair over a short tick of
        // noise kept between 2.5 and 7 kHz, so it snaps without hissing.
        const float body = std::sin(kTwoPi * 1760.0f * t) * Pluck(t, 0.001f, 0.030f);
        const float ring = 0.45f * std::sin(kTwoPi * 3520.0f * t) * Pluck(t, 0.001f, 0.014f);
        const float low = 0.5f * std::sin(kTwoPi * 880.0f * t) * Pluck(t, 0.002f, 0.040f);
        const float n = lp.Run(noise.Next(), 7000.0f);
        const float tick = (n - hp.Run(n, 2500.0f)) * Pluck(t, 0.001f, 0.004f) * 0.5f;
        return body + ring + low + tick;
    });
}

Clip Collect() {
    // Two bell notes a fifth apart: E6 then B6.
    return Mono(0.7f, [](float t) {
        auto bell = [](float t, float f) {
            const float e = Pluck(t, 0.002f, 0.18f);
            return e * (std::sin(kTwoPi * f * t) +
                        0.3f * std::sin(kTwoPi * f * 2.76f * t) * Pluck(t, 0.002f, 0.06f));
        };
        return bell(t, Midi(88)) + bell(t - 0.09f, Midi(95));
    });
}

Clip Throw() {
    Noise noise;
    OnePole a, b;
    return Mono(0.45f, [&](float t) {
        // Noise swept through a band from 500 Hz to 2.5 kHz and back down a little.
        const float sweep = 500.0f + 2000.0f * std::sin(kPi * std::fmin(t / 0.45f, 1.0f));
        const float n = noise.Next();
        const float band = a.Run(n, sweep) - b.Run(n, sweep * 0.3f);
        const float env = std::sin(kPi * std::fmin(t / 0.45f, 1.0f));
        return band * env * env;
    });
}

Clip WrongShape() {
    OnePole lp;
    return Mono(0.34f, [&](float t) {
        // Two soft low buzzes, detuned against each other so they beat.
        const float env = Gate(t, 0.006f, 0.11f, 0.03f) + Gate(t - 0.17f, 0.006f, 0.11f, 0.05f);
        const float tone = SoftSquare(kTwoPi * 146.8f * t, 9) + SoftSquare(kTwoPi * 155.6f * t, 9);
        return lp.Run(tone * env, 1400.0f);
    });
}

Clip Button() {
    return Mono(0.06f, [](float t) {
        // A short blip falling from 1200 to 800 Hz.
        const float phase = kTwoPi * (1200.0f * t - 2000.0f * t * t);
        return std::sin(phase) * Pluck(t, 0.0015f, 0.012f);
    });
}

Clip Coin() {
    return Mono(0.42f, [](float t) {
        // B5 then E6 on a mellow square, the classic coin.
        const float first = SoftSquare(kTwoPi * Midi(83) * t, 5) * Gate(t, 0.003f, 0.06f, 0.01f);
        const float second = SoftSquare(kTwoPi * Midi(88) * t, 5) * Pluck(t - 0.07f, 0.003f, 0.12f);
        return first + second;
    });
}

// A soft mallet note for the stingers: sine with a touch of its octave and twelfth.
float Mallet(float t, float f, float tau) {
    const float e = Pluck(t, 0.004f, tau);
    return e * (std::sin(kTwoPi * f * t) + 0.25f * std::sin(kTwoPi * 2.0f * f * t) +
                0.08f * std::sin(kTwoPi * 3.0f * f * t));
}

Clip Win() {
    return Mono(1.9f, [](float t) {
        // C major arpeggio up to a held chord.
        const int notes[] = {72, 76, 79, 84};
        float v = 0.0f;
        for (int i = 0; i < 4; ++i) v += Mallet(t - 0.1f * i, Midi(notes[i]), i == 3 ? 0.6f : 0.25f);
        for (int n : {72, 76, 79}) v += 0.45f * Mallet(t - 0.4f, Midi(n), 0.55f);
        return v;
    });
}

Clip Fail() {
    OnePole lp;
    return Mono(1.8f, [&](float t) {
        // Three falling notes and a longer, wavering last one.
        const int notes[] = {67, 66, 65, 64};
        const float starts[] = {0.0f, 0.28f, 0.56f, 0.84f};
        float v = 0.0f;
        for (int i = 0; i < 4; ++i) {
            const float local = t - starts[i];
            const float length = i == 3 ? 0.7f : 0.22f;
            const float wobble = i == 3 ? 1.0f + 0.012f * std::sin(kTwoPi * 5.5f * local) : 1.0f;
            const float f = Midi(notes[i]) * wobble;
            v += Gate(local, 0.01f, length, 0.15f) *
                 (std::sin(kTwoPi * f * local) + 0.35f * std::sin(kTwoPi * 2.0f * f * local) +
                  0.2f * std::sin(kTwoPi * 3.0f * f * local));
        }
        return lp.Run(v, 2200.0f);
    });
}

Clip Freeze() {
    Noise noise;
    OnePole lp;
    return Mono(1.0f, [&](float t) {
        // A shimmer of high partials gliding down, over a breath of icy noise.
        const float glide = 1.0f - 0.15f * t;
        float v = 0.0f;
        const float partials[] = {2093.0f, 2637.0f, 3136.0f, 3951.0f};
        for (int i = 0; i < 4; ++i)
            v += std::sin(kTwoPi * partials[i] * glide * t + i) * Pluck(t - 0.03f * i, 0.01f, 0.35f);
        const float n = noise.Next();
        const float hiss = (n - lp.Run(n, 4000.0f)) * Gate(t, 0.05f, 0.3f, 0.5f) * 0.35f;
        return v * 0.5f + hiss;
    });
}

Clip Hammer() {
    Noise noise;
    OnePole lp;
    float phase = 0.0f;
    return Mono(0.6f, [&](float t) {
        // A thump falling from 110 to 45 Hz, with a crunch of low noise on impact.
        const float f = 45.0f + 65.0f * std::exp(-t / 0.05f);
        phase += kTwoPi * f / kRate;
        const float thump = std::sin(phase) * Pluck(t, 0.002f, 0.16f);
        const float crunch = lp.Run(noise.Next(), 1800.0f) * Pluck(t, 0.001f, 0.04f) * 2.0f;
        return thump + crunch;
    });
}

Clip Tick() {
    Noise noise;
    OnePole lp, hp;
    return Mono(0.09f, [&](float t) {
        // A clock's escapement: a dry click of two high partials over a faint
        // knock, all gone in a few tens of milliseconds so a tick a second stays soft.
        const float click = std::sin(kTwoPi * 2900.0f * t) * Pluck(t, 0.0008f, 0.006f) +
                            0.5f * std::sin(kTwoPi * 4400.0f * t) * Pluck(t, 0.0008f, 0.004f);
        const float knock = 0.6f * std::sin(kTwoPi * 1250.0f * t) * Pluck(t, 0.0015f, 0.012f);
        const float n = lp.Run(noise.Next(), 6000.0f);
        const float grain = (n - hp.Run(n, 1500.0f)) * Pluck(t, 0.0005f, 0.003f) * 0.6f;
        return click + knock + grain;
    });
}

Clip Magnet() {
    OnePole lp;
    float phase = 0.0f;
    return Mono(0.55f, [&](float t) {
        // A hum gliding up from 220 to 880 Hz as the plug is pulled over,
        // warbling like a field, then a bright click as it lands.
        const float f = 220.0f * std::pow(4.0f, std::fmin(t / 0.4f, 1.0f));
        phase += kTwoPi * f * (1.0f + 0.03f * std::sin(kTwoPi * 18.0f * t)) / kRate;
        const float hum = lp.Run(SoftSquare(phase, 7), 2600.0f) * Gate(t, 0.02f, 0.36f, 0.06f);
        const float click = std::sin(kTwoPi * Midi(93) * t) * Pluck(t - 0.42f, 0.002f, 0.05f);
        return 0.7f * hum + click;
    });
}

Clip Settle() {
    float phase = 0.0f;
    return Mono(0.16f, [&](float t) {
        // A plug coming free on top of its pile: a small hollow knock that
        // bends up a fourth, like a cap lifting, short enough to sit under a seat.
        const float f = Midi(74) * std::pow(4.0f / 3.0f, std::fmin(t / 0.05f, 1.0f));
        phase += kTwoPi * f / kRate;
        const float knock = std::sin(phase) * Pluck(t, 0.002f, 0.06f);
        const float hollow = 0.35f * std::sin(0.5f * phase) * Pluck(t, 0.002f, 0.03f);
        return knock + hollow;
    });
}

Clip StackStep() {
    Noise noise;
    OnePole a, b;
    return Mono(0.5f, [&](float t) {
        // The stack gliding down a step: a low, soft rush of air swelling and
        // fading over the glide, and a muffled wooden knock as it settles.
        const float n = noise.Next();
        const float band = a.Run(n, 700.0f) - b.Run(n, 180.0f);
        const float swell = std::sin(kPi * std::fmin(t / 0.44f, 1.0f));
        const float knock = std::sin(kTwoPi * 196.0f * t) * Pluck(t - 0.4f, 0.004f, 0.05f) +
                            0.4f * std::sin(kTwoPi * 392.0f * t) * Pluck(t - 0.4f, 0.003f, 0.03f);
        return 0.8f * band * swell * swell + 0.5f * knock;
    });
}

Clip Unlock() {
    Noise noise;
    OnePole lp;
    return Mono(0.35f, [&](float t) {
        // A padlock springing open: a metal click, the shackle's short rising
        // ring, and a soft chime as it flies off.
        const float n = noise.Next();
        const float click = (n - lp.Run(n, 2500.0f)) * Pluck(t, 0.0005f, 0.008f) * 0.9f;
        const float ring = std::sin(kTwoPi * 1900.0f * (1.0f + 0.4f * std::fmin(t / 0.08f, 1.0f)) * t) *
                           Pluck(t - 0.01f, 0.002f, 0.05f) * 0.5f;
        const float chime =
            Mallet(t - 0.09f, Midi(88), 0.12f) * 0.6f + Mallet(t - 0.09f, Midi(95), 0.08f) * 0.3f;
        return click + ring + chime;
    });
}

Clip CoverPop() {
    float phase = 0.0f;
    return Mono(0.25f, [&](float t) {
        // A cork: a quick upward blip from 300 to 1200 Hz, then a small bright ping as the shape shows.
        const float f = 300.0f * std::pow(4.0f, std::fmin(t / 0.05f, 1.0f));
        phase += kTwoPi * f / kRate;
        const float blip = std::sin(phase) * Pluck(t, 0.002f, 0.04f);
        const float ping = 0.5f * std::sin(kTwoPi * Midi(91) * t) * Pluck(t - 0.06f, 0.002f, 0.08f);
        return blip + ping;
    });
}

Clip IceCrack() {
    Noise noise;
    OnePole lp;
    return Mono(0.18f, [&](float t) {
        // A dry snap of bright noise with a glassy partial ringing under it.
        const float n = noise.Next();
        const float snap = (n - lp.Run(n, 3000.0f)) * Pluck(t, 0.0005f, 0.015f) * 1.6f;
        const float glass = 0.4f * std::sin(kTwoPi * 3520.0f * t) * Pluck(t, 0.001f, 0.05f);
        return snap + glass;
    });
}

Clip IceShatter() {
    Noise noise;
    OnePole lp;
    return Mono(0.6f, [&](float t) {
        // A burst of noise, then a scatter of high tinkles falling like shards.
        const float n = noise.Next();
        const float burst = (n - lp.Run(n, 2500.0f)) * Pluck(t, 0.001f, 0.08f) * 1.4f;
        float tinkles = 0.0f;
        const float at[] = {0.05f, 0.11f, 0.16f, 0.24f, 0.31f};
        const float notes[] = {4186.0f, 3520.0f, 4699.0f, 3951.0f, 5274.0f};
        for (int i = 0; i < 5; ++i)
            tinkles += std::sin(kTwoPi * notes[i] * (t - at[i])) * Pluck(t - at[i], 0.001f, 0.06f);
        return burst + 0.3f * tinkles;
    });
}

// ---- the music: 16 bars at 112 beats a minute, C – Am – F – G, four times ----

struct Song {
    static constexpr float kBpm = 112.0f;
    static constexpr int kBars = 16;
    static constexpr float kBeat = 60.0f / kBpm;
    static constexpr float kLength = kBars * 4 * kBeat;
};

void AddNote(std::vector<float>& left, std::vector<float>& right, float start, float seconds, float pan,
             const std::function<float(float)>& voice) {
    const size_t frames = left.size();
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(seconds * kRate);
    const float l = std::cos(pan * kPi * 0.5f), r = std::sin(pan * kPi * 0.5f);
    for (size_t i = 0; i < count; ++i) {
        const float v = voice(static_cast<float>(i) / kRate);
        const size_t at = (first + i) % frames;
        left[at] += v * l;
        right[at] += v * r;
    }
}

Clip Music() {
    const size_t frames = static_cast<size_t>(Song::kLength * kRate);
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    const float beat = Song::kBeat;
    // Chord roots (bass, octave 2) and chord tones per bar of the progression.
    const int roots[4] = {36, 33, 29, 31};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // The melody: eight eighth notes per bar (0 = rest), four bars, two variations.
    const int melody[2][4][8] = {{{76, 0, 79, 76, 74, 0, 72, 74},
                                  {76, 0, 72, 0, 69, 72, 76, 0},
                                  {77, 0, 76, 74, 72, 0, 69, 72},
                                  {74, 0, 71, 74, 79, 0, 0, 0}},
                                 {{72, 76, 79, 0, 84, 0, 79, 76},
                                  {81, 0, 79, 76, 72, 0, 76, 0},
                                  {77, 81, 84, 0, 81, 77, 76, 74},
                                  {79, 0, 77, 74, 71, 0, 72, 0}}};
    for (int bar = 0; bar < Song::kBars; ++bar) {
        const int chord = bar % 4;
        const float barStart = bar * 4 * beat;
        // Bass: root, root, fifth, octave on the eighths of beats 1 and 3, with a pickup.
        const int bassPattern[8] = {0, -1, 0, 7, 0, -1, 12, 7};
        for (int e = 0; e < 8; ++e) {
            if (bassPattern[e] < 0) continue;
            const float f = Midi(roots[chord] + bassPattern[e]);
            AddNote(left, right, barStart + e * beat * 0.5f, beat * 0.5f + 0.1f, 0.45f, [f, beat](float t) {
                const float env = Gate(t, 0.006f, beat * 0.42f, 0.08f);
                return env *
                       (std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.0f * f * t) +
                        0.12f * std::sin(kTwoPi * 3.0f * f * t)) *
                       0.55f;
            });
        }
        // A soft pad holding the chord through the bar.
        for (int n = 0; n < 3; ++n) {
            const float f = Midi(chords[chord][n]);
            AddNote(left, right, barStart, 4 * beat + 0.3f, 0.3f + 0.2f * n, [f, beat](float t) {
                const float env = Gate(t, 0.25f, 4 * beat - 0.2f, 0.3f);
                return env * 0.07f *
                       (std::sin(kTwoPi * f * t) + 0.2f * std::sin(kTwoPi * 2.0f * f * t + 0.5f));
            });
        }
        // The melody all the way, its second variation in the second half.
        {
            const int variation = bar >= 8 ? 1 : 0;
            for (int e = 0; e < 8; ++e) {
                const int note = melody[variation][chord][e];
                if (!note) continue;
                const float f = Midi(note);
                AddNote(left, right, barStart + e * beat * 0.5f, 0.6f, 0.6f,
                        [f](float t) { return Mallet(t, f, 0.16f) * 0.33f; });
            }
        }
        // A light shaker on every eighth, louder on the off-beats.
        Noise noise;
        noise.state += static_cast<uint32_t>(bar * 7919);
        for (int e = 0; e < 8; ++e) {
            const float level = e % 2 ? 0.09f : 0.045f;
            auto state = std::make_shared<std::pair<Noise, OnePole>>(noise, OnePole{});
            noise.Next();
            AddNote(left, right, barStart + e * beat * 0.5f, 0.06f, e % 2 ? 0.7f : 0.35f,
                    [state, level](float t) {
                        const float n = state->first.Next();
                        return (n - state->second.Run(n, 6000.0f)) * Pluck(t, 0.001f, 0.012f) * level;
                    });
        }
    }
    Clip clip;
    clip.channels = 2;
    clip.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        clip.samples[2 * i] = left[i];
        clip.samples[2 * i + 1] = right[i];
    }
    return clip;
}

bool Write(const std::string& dir, const char* name, const Clip& clip) {
    const std::string path = dir + "/" + name;
    if (!Engine::Audio::WriteWavFile(path, clip.samples.data(), clip.Frames(), clip.channels, kRate, 16)) {
        std::fprintf(stderr, "sound_synth: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage = "usage: sound_synth --out DIR\n";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(
            "%s\n  --out DIR  write the game's sounds and music into DIR as 48 kHz 16-bit WAV files, one "
            "per\n"
            "             row of data/config/sounds.json\n  --help     this text\n",
            kUsage);
        return 0;
    }
    if (argc != 3 || std::string(argv[1]) != "--out") {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const std::string dir = argv[2];
    struct Made {
        const char* file;
        Clip (*make)();
        float peakDb;
        bool music;
    };
    // One clip per row of the game's sound table, each made by the function of its id.
    const Made clips[] = {
#define SOCKETFALL_SYNTH_ROW(id, file, peakDb, music) {file ".wav", id, peakDb, music},
        SOCKETFALL_SOUNDS(SOCKETFALL_SYNTH_ROW)
#undef SOCKETFALL_SYNTH_ROW
    };
    for (const Made& m : clips) {
        Clip clip = m.make();
        // The music is scaled, not faded: the loop's end runs straight into its start.
        if (m.music)
            Scale(clip, m.peakDb);
        else
            Finish(clip, m.peakDb);
        if (!Write(dir, m.file, clip)) return 1;
    }
    return 0;
}
