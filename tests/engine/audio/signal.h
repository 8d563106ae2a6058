#pragma once
// Measurements of rendered sound: levels, spectra and pitch, for tests that
// listen to what the mixer really puts out.

#include <cmath>
#include <cstddef>
#include <vector>

namespace SignalTest {

inline constexpr double kRate = 48000.0;

/// One channel (0 left, 1 right) of interleaved stereo, frames [from, to).
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel, size_t from = 0,
                                  size_t to = static_cast<size_t>(-1)) {
    std::vector<float> out;
    const size_t frames = stereo.size() / 2;
    if (to > frames) to = frames;
    for (size_t i = from; i < to; ++i) out.push_back(stereo[2 * i + channel]);
    return out;
}

inline double Rms(const std::vector<float>& x) {
    double sum = 0.0;
    for (float v : x) sum += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / x.size());
}

inline double Peak(const std::vector<float>& x) {
    double peak = 0.0;
    for (float v : x) peak = std::fmax(peak, std::fabs(v));
    return peak;
}

/// Decibels of an amplitude (full scale 1 = 0 dBFS); -400 for silence.
inline double Db(double amplitude) {
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -400.0;
}

/// Power of `x` at `hz` (Goertzel, Hann-windowed).
inline double PowerAt(const std::vector<float>& x, double hz) {
    const double w = 2.0 * M_PI * hz / kRate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
        const double s = x[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

/// Summed power from `fromHz` to `toHz` in steps of `stepHz`, over windows of 4096 samples.
inline double BandPower(const std::vector<float>& x, double fromHz, double toHz, double stepHz = 23.4375) {
    double total = 0.0;
    const size_t window = 4096;
    for (size_t start = 0; start + window <= x.size(); start += window) {
        const std::vector<float> part(x.begin() + start, x.begin() + start + window);
        // Counted in whole steps: a sum of steps drifts, and a float counter may stop one short.
        const auto steps = static_cast<int>(std::floor((toHz - fromHz) / stepHz + 1e-9));
        for (int i = 0; i <= steps; ++i) total += PowerAt(part, fromHz + stepHz * i);
    }
    return total;
}

/// Frequency of a clean tone from its rising zero crossings (interpolated), over the part above `gate`.
inline double ToneFrequency(const std::vector<float>& x, float gate = 0.01f) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    // Up to the last loud sample: the step into the silence after a tone is no crossing.
    size_t end = x.size();
    while (end > 0 && std::fabs(x[end - 1]) < gate) --end;
    for (size_t i = 1; i + 1 < end; ++i) {
        if (std::fabs(x[i]) < gate && std::fabs(x[i - 1]) < gate) continue;
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double at = (i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * kRate / (last - first) : 0.0;
}

/// The largest step between neighbouring samples: a click shows as a jump far above the signal's own slope.
inline double LargestStep(const std::vector<float>& x) {
    double step = 0.0;
    for (size_t i = 1; i < x.size(); ++i) step = std::fmax(step, std::fabs(double(x[i]) - x[i - 1]));
    return step;
}

}  // namespace SignalTest
