#pragma once
// The shared pseudo-random generator (xoshiro128**): the same seed gives the
// same sequence on every platform, which replays and tests rely on.

#include <cstdint>

namespace Engine {

/// Owned by the Application; main thread only.
class Random {
public:
    /// Seeded from the system's entropy source.
    Random();
    explicit Random(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    float Value();
    uint32_t NextU32();

private:
    uint32_t s_[4] = {};
};

}  // namespace Engine
