#pragma once
// A designer-authored curve: keyframes of (time, value) joined by cubic Hermite
// segments. Used as a custom tween ease and by game code as a value curve.

#include <initializer_list>
#include <vector>

namespace Engine {

/// One key of an AnimationCurve. Tangents are slopes (value units per time unit).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    /// Slope arriving at this key from the left.
    float inTangent = 0.0f;
    /// Slope leaving this key to the right.
    float outTangent = 0.0f;
};

/// Keyframes sorted by time. Outside the key range the curve holds the first
/// or last value. An empty curve evaluates to 0. Copying copies the keys.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// An S-shaped curve from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// Inserts a key, keeping time order (after existing keys with the same time).
    void AddKey(Keyframe key);
    /// Value at `time`; smooth Hermite interpolation between neighbouring keys.
    float Evaluate(float time) const;

    /// The keys, sorted by time.
    const std::vector<Keyframe>& Keys() const { return keys_; }
    /// True when the curve has no keys (it then evaluates to 0).
    bool Empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace Engine
