#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/lowpass.h"
#include "engine/audio/spsc_queue.h"

namespace Engine::Audio {

float DecibelsToGain(float decibels) {
    if (!(decibels > kSilenceDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

namespace {

// Frames mixed per pass; buffers are sized for it once.
constexpr int kBlock = 64;
// How long the output takes to fall silent when paused, and to come back.
constexpr float kPauseRampSeconds = 0.005f;
// The low-pass cut-off is re-derived this often, in frames.
constexpr int kFilterStep = 16;
// Time constants of the glides that keep parameter steps from clicking.
constexpr float kGainGlideSeconds = 0.010f;
constexpr float kCutoffGlideSeconds = 0.020f;
// A stopped voice fades out over this long instead of cutting mid-wave.
constexpr float kStopFadeSeconds = 0.005f;
// About 0.1 s of blocks: long enough for the low-pass to ring out at any cut-off.
constexpr int kQuietBlocks = 75;
// How fast the limiter lets go after a peak.
constexpr float kLimiterReleaseSeconds = 0.150f;

struct Command {
    enum class Type : uint8_t { Play, Stop } type = Type::Play;
    bool loop = false;
    int32_t source = -1;
    int32_t group = 0;
    float pitch = 1.0f;
    float scale = 1.0f;
    const AudioClip* clip = nullptr;
};

struct SourceSlot {
    std::atomic<float> volume{1.0f};
    std::atomic<int> voices{0};
    // Game thread only.
    bool used = false;
    float pitch = 1.0f;
    int group = 0;
};

struct Voice {
    const AudioClip* clip = nullptr;
    double position = 0.0;
    double step = 1.0;
    float scale = 1.0f;
    float gain = 0.0f;
    int source = -1;
    int group = 0;
    uint64_t started = 0;
    bool loop = false;
    bool stopping = false;
    bool fresh = true;
};

struct Group {
    MixerGroupDef def;
    // Game-thread mirror of the parameters (what GetFloat answers).
    float volumeSet = 0.0f;
    float cutoffSet = 22000.0f;
    // Written by the game thread, read by the audio thread.
    std::atomic<float> volumeTarget{0.0f};
    std::atomic<float> cutoffTarget{22000.0f};
    // Audio thread only.
    float gain = 1.0f;
    float logCutoff = 0.0f;
    bool filterPrimed = false;
    bool coefficientsSet = false;
    // Blocks since a voice was last mixed in; a group quiet for long enough
    // (its filter has rung out) jumps to its targets instead of gliding.
    int quietBlocks = kQuietBlocks + 1;
    LowpassFilter filter[2];
    float bus[kBlock * 2] = {};
};

}  // namespace

struct Mixer::Impl {
    MixerDef def;
    std::vector<std::unique_ptr<Group>> groups;
    std::unique_ptr<SourceSlot[]> sources;
    std::vector<Voice> voices;
    SpscQueue<Command, 1024> queue;
    uint64_t playCounter = 0;
    float limiterGain = 1.0f;
    // The output's own gain: 1 playing, 0 paused, ramped in between.
    float outputGain = 1.0f;
    float master[kBlock * 2] = {};
    float gainCoef = 0.0f;
    float cutoffCoef = 0.0f;
    float cutoffCoefStep = 0.0f;
    float gainCoefBlock = 0.0f;
    float stopStep = 0.0f;
    float releaseCoef = 0.0f;

    void Apply(const Command& c) {
        if (c.type == Command::Type::Stop) {
            for (Voice& v : voices)
                if (v.clip && v.source == c.source) v.stopping = true;
            return;
        }
        if (!c.clip || c.clip->Frames() == 0) return;
        Voice* slot = nullptr;
        for (Voice& v : voices)
            if (!v.clip) {
                slot = &v;
                break;
            }
        if (!slot) {
            // Every voice is busy: the oldest one-shot makes room (music loops are kept).
            for (Voice& v : voices)
                if (!v.loop && (!slot || v.started < slot->started)) slot = &v;
            if (!slot) return;
            ReleaseVoice(*slot);
        }
        Voice& v = *slot;
        v.clip = c.clip;
        v.position = 0.0;
        v.step = static_cast<double>(c.pitch) * c.clip->sampleRate / kMixerSampleRate;
        v.scale = c.scale;
        v.source = c.source;
        v.group = c.group;
        v.loop = c.loop;
        v.stopping = false;
        v.fresh = true;
        v.started = ++playCounter;
        sources[c.source].voices.fetch_add(1, std::memory_order_relaxed);
    }

    void ReleaseVoice(Voice& v) {
        if (!v.clip) return;
        sources[v.source].voices.fetch_sub(1, std::memory_order_relaxed);
        v.clip = nullptr;
    }

    // Adds `frames` of the voice into its group's bus; false once the voice has ended.
    bool MixVoice(Voice& v, int frames) {
        Group& g = *groups[v.group];
        g.quietBlocks = 0;
        const AudioClip& clip = *v.clip;
        const float target =
            v.stopping ? 0.0f : sources[v.source].volume.load(std::memory_order_relaxed) * v.scale;
        if (v.fresh) {
            v.gain = target;
            v.fresh = false;
        }
        float gain = v.gain;
        float gainStep = (target - gain) / frames;
        if (v.stopping) gainStep = -std::max(stopStep, gain / frames);
        double pos = v.position;
        const bool playing =
            clip.pcm16
                ? Resample(clip.pcm16, clip, v.loop, g.bus, frames, pos, v.step, gain, gainStep)
                : Resample(clip.samples.data(), clip, v.loop, g.bus, frames, pos, v.step, gain, gainStep);
        if (!playing) return false;
        const size_t length = clip.Frames();
        v.position = pos;
        v.gain = v.stopping ? gain : target;
        if (v.stopping && gain <= 0.0f) return false;
        if (!v.loop && static_cast<size_t>(pos) >= length) return false;
        return true;
    }

    static float Level(float s) { return s; }
    static float Level(int16_t s) { return Pcm16Level(s); }

    // Reads `frames` of the clip from `pos` (by `step`, interpolating) into `bus`;
    // false when a clip that does not loop ran out before the block was full.
    template <typename Sample>
    static bool Resample(const Sample* s, const AudioClip& clip, bool loop, float* bus, int frames,
                         double& pos, const double step, float& gain, const float gainStep) {
        const size_t length = clip.Frames();
        const bool stereo = clip.channels == 2;
        for (int i = 0; i < frames;) {
            // A run of frames whose two neighbours both lie inside the clip
            // needs no end or loop checks: the usual case, kept tight.
            const double room = (static_cast<double>(length) - 1.0 - pos) / step;
            const int run = room > 1.0 ? std::min(frames - i, static_cast<int>(room)) : 0;
            if (run > 0) {
                const int end = i + run;
                if (stereo) {
                    for (; i < end; ++i) {
                        const size_t i0 = static_cast<size_t>(pos);
                        const float frac = static_cast<float>(pos - static_cast<double>(i0));
                        const Sample* p = s + 2 * i0;
                        const float l0 = Level(p[0]), r0 = Level(p[1]);
                        bus[2 * i] += (l0 + (Level(p[2]) - l0) * frac) * gain;
                        bus[2 * i + 1] += (r0 + (Level(p[3]) - r0) * frac) * gain;
                        gain = std::max(0.0f, gain + gainStep);
                        pos += step;
                    }
                } else {
                    for (; i < end; ++i) {
                        const size_t i0 = static_cast<size_t>(pos);
                        const float frac = static_cast<float>(pos - static_cast<double>(i0));
                        const float m0 = Level(s[i0]);
                        const float m = m0 + (Level(s[i0 + 1]) - m0) * frac;
                        bus[2 * i] += m * gain;
                        bus[2 * i + 1] += m * gain;
                        gain = std::max(0.0f, gain + gainStep);
                        pos += step;
                    }
                }
                continue;
            }
            size_t i0 = static_cast<size_t>(pos);
            if (i0 >= length) {
                if (!loop) return false;
                pos = std::fmod(pos, static_cast<double>(length));
                i0 = static_cast<size_t>(pos);
            }
            const float frac = static_cast<float>(pos - static_cast<double>(i0));
            size_t i1 = i0 + 1;
            const bool tail = i1 >= length;
            if (tail) i1 = 0;
            float l, r;
            if (stereo) {
                const float l0 = Level(s[2 * i0]), r0 = Level(s[2 * i0 + 1]);
                const float l1 = tail && !loop ? 0.0f : Level(s[2 * i1]);
                const float r1 = tail && !loop ? 0.0f : Level(s[2 * i1 + 1]);
                l = l0 + (l1 - l0) * frac;
                r = r0 + (r1 - r0) * frac;
            } else {
                const float m0 = Level(s[i0]);
                const float m1 = tail && !loop ? 0.0f : Level(s[i1]);
                l = r = m0 + (m1 - m0) * frac;
            }
            bus[2 * i] += l * gain;
            bus[2 * i + 1] += r * gain;
            gain = std::max(0.0f, gain + gainStep);
            pos += step;
            ++i;
        }
        return true;
    }

    void MixGroup(Group& g, int frames) {
        const float target = g.volumeTarget.load(std::memory_order_relaxed);
        const float targetGain = DecibelsToGain(target);
        if (g.quietBlocks > kQuietBlocks) return;
        ++g.quietBlocks;
        const float coef = frames == kBlock ? gainCoefBlock : std::pow(gainCoef, static_cast<float>(frames));
        float next = g.gain + (targetGain - g.gain) * (1.0f - coef);
        if (std::fabs(next - targetGain) < 1e-6f) next = targetGain;
        const float step = (next - g.gain) / frames;
        float gain = g.gain;
        if (!g.def.lowpassParameter.empty()) {
            const float cutoff = g.cutoffTarget.load(std::memory_order_relaxed);
            const float logTarget = std::log2(std::max(cutoff, 1.0f));
            if (!g.filterPrimed) {
                g.logCutoff = logTarget;
                g.filterPrimed = true;
                g.coefficientsSet = false;
            }
            for (int start = 0; start < frames; start += kFilterStep) {
                const int n = std::min(kFilterStep, frames - start);
                // Once the glide has arrived the coefficients stay as they are.
                if (g.logCutoff != logTarget || !g.coefficientsSet) {
                    const float coef =
                        n == kFilterStep ? cutoffCoefStep : std::pow(cutoffCoef, static_cast<float>(n));
                    g.logCutoff += (logTarget - g.logCutoff) * (1.0f - coef);
                    if (std::fabs(logTarget - g.logCutoff) < 1e-4f) g.logCutoff = logTarget;
                    const float hz = std::exp2(g.logCutoff);
                    g.filter[0].SetCutoff(hz, kMixerSampleRate);
                    g.filter[1] = g.filter[1].WithCoefficientsOf(g.filter[0]);
                    g.coefficientsSet = true;
                }
                for (int i = start; i < start + n; ++i) {
                    g.bus[2 * i] = g.filter[0].Process(g.bus[2 * i]);
                    g.bus[2 * i + 1] = g.filter[1].Process(g.bus[2 * i + 1]);
                }
            }
            g.filter[0].Flush();
            g.filter[1].Flush();
        }
        for (int i = 0; i < frames; ++i) {
            master[2 * i] += g.bus[2 * i] * gain;
            master[2 * i + 1] += g.bus[2 * i + 1] * gain;
            gain += step;
        }
        g.gain = next;
    }

    void Limit(float* out, int frames) {
        const float ceiling = def.limiterCeiling;
        float env = limiterGain;
        for (int i = 0; i < frames; ++i) {
            const float l = master[2 * i], r = master[2 * i + 1];
            const float peak = std::max(std::fabs(l), std::fabs(r));
            const float needed = peak > ceiling ? ceiling / peak : 1.0f;
            env = env + (1.0f - env) * releaseCoef;
            if (env > needed) env = needed;
            out[2 * i] = l * env;
            out[2 * i + 1] = r * env;
        }
        limiterGain = env;
    }
};

Mixer::Mixer(MixerDef def) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    if (def.groups.empty()) def.groups.push_back({"master", "", "", 0.0f, 22000.0f});
    def.maxVoices = std::max(1, def.maxVoices);
    def.maxSources = std::max(1, def.maxSources);
    m.def = def;
    for (const MixerGroupDef& gd : def.groups) {
        auto g = std::make_unique<Group>();
        g->def = gd;
        g->volumeSet = gd.volumeDecibels;
        g->cutoffSet = gd.lowpassHertz;
        g->volumeTarget.store(gd.volumeDecibels);
        g->cutoffTarget.store(gd.lowpassHertz);
        g->gain = DecibelsToGain(gd.volumeDecibels);
        m.groups.push_back(std::move(g));
    }
    m.sources = std::make_unique<SourceSlot[]>(static_cast<size_t>(def.maxSources));
    m.voices.resize(static_cast<size_t>(def.maxVoices));
    const float rate = static_cast<float>(kMixerSampleRate);
    m.gainCoef = std::exp(-1.0f / (kGainGlideSeconds * rate));
    m.cutoffCoef = std::exp(-1.0f / (kCutoffGlideSeconds * rate));
    m.cutoffCoefStep = std::pow(m.cutoffCoef, static_cast<float>(kFilterStep));
    m.gainCoefBlock = std::pow(m.gainCoef, static_cast<float>(kBlock));
    m.stopStep = 1.0f / (kStopFadeSeconds * rate);
    m.releaseCoef = 1.0f - std::exp(-1.0f / (kLimiterReleaseSeconds * rate));
}

Mixer::~Mixer() = default;

int Mixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < impl_->groups.size(); ++i)
        if (impl_->groups[i]->def.name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Mixer::GroupName(int group) const {
    return impl_->groups.at(static_cast<size_t>(group))->def.name;
}

bool Mixer::SetFloat(std::string_view name, float value) {
    if (name.empty()) return false;
    for (auto& g : impl_->groups) {
        if (g->def.volumeParameter == name) {
            g->volumeSet = value;
            g->volumeTarget.store(value, std::memory_order_relaxed);
            return true;
        }
        if (g->def.lowpassParameter == name) {
            g->cutoffSet = value;
            g->cutoffTarget.store(value, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

bool Mixer::GetFloat(std::string_view name, float& value) const {
    if (name.empty()) return false;
    for (const auto& g : impl_->groups) {
        if (g->def.volumeParameter == name) {
            value = g->volumeSet;
            return true;
        }
        if (g->def.lowpassParameter == name) {
            value = g->cutoffSet;
            return true;
        }
    }
    return false;
}

SourceId Mixer::CreateSource() {
    for (int i = 0; i < impl_->def.maxSources; ++i) {
        SourceSlot& s = impl_->sources[i];
        if (s.used) continue;
        s.used = true;
        s.volume.store(1.0f, std::memory_order_relaxed);
        s.pitch = 1.0f;
        s.group = 0;
        return i;
    }
    return -1;
}

void Mixer::DestroySource(SourceId source) {
    if (source < 0 || source >= impl_->def.maxSources || !impl_->sources[source].used) return;
    Stop(source);
    impl_->sources[source].used = false;
}

void Mixer::SetSourceVolume(SourceId source, float volume) {
    if (source < 0 || source >= impl_->def.maxSources) return;
    impl_->sources[source].volume.store(std::max(0.0f, volume), std::memory_order_relaxed);
}

void Mixer::SetSourcePitch(SourceId source, float pitch) {
    if (source < 0 || source >= impl_->def.maxSources) return;
    impl_->sources[source].pitch = pitch;
}

void Mixer::SetSourceGroup(SourceId source, int group) {
    if (source < 0 || source >= impl_->def.maxSources) return;
    if (group < 0 || group >= static_cast<int>(impl_->groups.size())) group = 0;
    impl_->sources[source].group = group;
}

void Mixer::Play(SourceId source, const AudioClip& clip, float volumeScale, bool loop) {
    if (source < 0 || source >= impl_->def.maxSources || !impl_->sources[source].used) return;
    const SourceSlot& s = impl_->sources[source];
    Command c;
    c.type = Command::Type::Play;
    c.source = source;
    c.group = s.group;
    // A pitch of 0 or less would never advance; the engine plays it as silence-free slowest speed instead.
    c.pitch = std::max(s.pitch, 0.01f);
    c.scale = std::max(volumeScale, 0.0f);
    c.clip = &clip;
    c.loop = loop;
    if (!impl_->queue.Push(c)) dropped_.fetch_add(1, std::memory_order_relaxed);
}

void Mixer::Stop(SourceId source) {
    if (source < 0 || source >= impl_->def.maxSources) return;
    Command c;
    c.type = Command::Type::Stop;
    c.source = source;
    if (!impl_->queue.Push(c)) dropped_.fetch_add(1, std::memory_order_relaxed);
}

int Mixer::SourceVoices(SourceId source) const {
    if (source < 0 || source >= impl_->def.maxSources) return 0;
    return impl_->sources[source].voices.load(std::memory_order_relaxed);
}

void Mixer::Render(float* out, int frames) {
    Impl& m = *impl_;
    Command c;
    while (m.queue.Pop(c)) m.Apply(c);
    int playing = 0;
    const float pauseTarget = paused_.load(std::memory_order_relaxed) ? 0.0f : 1.0f;
    const float pauseStep = 1.0f / (kPauseRampSeconds * kMixerSampleRate);
    for (int done = 0; done < frames; done += kBlock) {
        const int n = std::min(kBlock, frames - done);
        // Paused and already silent: nothing advances, so every voice resumes where it stopped.
        if (m.outputGain == 0.0f && pauseTarget == 0.0f) {
            std::memset(out + 2 * done, 0, sizeof(float) * 2 * n);
            continue;
        }
        std::memset(m.master, 0, sizeof(float) * 2 * n);
        for (auto& g : m.groups) {
            std::memset(g->bus, 0, sizeof(float) * 2 * n);
            // Nothing has sounded in the group for a while: no glide to hear,
            // so the next voice starts right at the values set.
            if (g->quietBlocks > kQuietBlocks) {
                g->gain = DecibelsToGain(g->volumeTarget.load(std::memory_order_relaxed));
                g->filterPrimed = false;
                g->filter[0] = LowpassFilter();
                g->filter[1] = LowpassFilter();
            }
        }
        for (Voice& v : m.voices)
            if (v.clip && !m.MixVoice(v, n)) m.ReleaseVoice(v);
        for (auto& g : m.groups) m.MixGroup(*g, n);
        m.Limit(out + 2 * done, n);
        if (m.outputGain != 1.0f || pauseTarget != 1.0f) {
            float* block = out + 2 * done;
            for (int i = 0; i < n; ++i) {
                m.outputGain = pauseTarget > m.outputGain ? std::min(pauseTarget, m.outputGain + pauseStep)
                                                          : std::max(pauseTarget, m.outputGain - pauseStep);
                block[2 * i] *= m.outputGain;
                block[2 * i + 1] *= m.outputGain;
            }
        }
    }
    for (const Voice& v : m.voices) playing += v.clip ? 1 : 0;
    playingVoices_.store(playing, std::memory_order_relaxed);
}

void Mixer::RenderCallback(void* user, float* out, int frames) {
    static_cast<Mixer*>(user)->Render(out, frames);
}

}  // namespace Engine::Audio
