#pragma once
// The music's low-pass: a 4th-order Butterworth low-pass, 24 dB per octave
// above the cut-off, built from two cascaded biquad sections. Each section is
// written in the trapezoidal state-variable form, which has the biquad's
// response but stays stable and click-free when the cut-off moves every few
// samples (a direct-form biquad can pop when its coefficients change under it).

#include <cmath>

namespace Engine::Audio {

/// One channel of the filter. Audio thread only; no allocation.
class LowpassFilter {
public:
    /// Sets the cut-off in hertz for a stream at `sampleRate`; cheap enough to call every 16 samples.
    void SetCutoff(float hertz, float sampleRate) {
        const float nyquistSafe = 0.45f * sampleRate;
        const float fc = hertz < 10.0f ? 10.0f : (hertz > nyquistSafe ? nyquistSafe : hertz);
        const float g = std::tan(3.14159265358979f * fc / sampleRate);
        for (int s = 0; s < 2; ++s) {
            Section& x = sections_[s];
            x.a1 = 1.0f / (1.0f + g * (g + x.k));
            x.a2 = g * x.a1;
            x.a3 = g * x.a2;
        }
    }
    /// This filter's state with `other`'s coefficients (the other channel of a stereo pair).
    LowpassFilter WithCoefficientsOf(const LowpassFilter& other) const {
        LowpassFilter out = *this;
        for (int s = 0; s < 2; ++s) {
            out.sections_[s].a1 = other.sections_[s].a1;
            out.sections_[s].a2 = other.sections_[s].a2;
            out.sections_[s].a3 = other.sections_[s].a3;
        }
        return out;
    }
    /// Filters one sample.
    float Process(float in) {
        float v = in;
        for (Section& x : sections_) {
            const float v3 = v - x.ic2;
            const float v1 = x.a1 * x.ic1 + x.a2 * v3;
            const float v2 = x.ic2 + x.a2 * x.ic1 + x.a3 * v3;
            x.ic1 = 2.0f * v1 - x.ic1;
            x.ic2 = 2.0f * v2 - x.ic2;
            v = v2;
        }
        return v;
    }
    /// Flushes states too small to hear, so a silent tail does not run on denormals.
    void Flush() {
        for (Section& x : sections_) {
            if (std::fabs(x.ic1) < 1e-15f) x.ic1 = 0.0f;
            if (std::fabs(x.ic2) < 1e-15f) x.ic2 = 0.0f;
        }
    }

private:
    struct Section {
        // Damping 1/Q of the two Butterworth pole pairs (Q = 0.5412 and 1.3066).
        float k;
        float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
        float ic1 = 0.0f, ic2 = 0.0f;
    };
    Section sections_[2] = {{1.847759f}, {0.765367f}};
};

}  // namespace Engine::Audio
