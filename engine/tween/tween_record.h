#pragma once
// The pooled state of one tween or sequence. Internal to TweenManager; game
// code goes through TweenHandle.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

namespace Engine::TweenInternal {

inline constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

/// Reads and writes the animated property; small captures stay inside std::function (no heap).
/// A float tween's setter is kept apart, in the manager's table of float setters (Record::floatSet),
/// so the frame loop over packed tweens reads setters from one dense array.
template <class T>
struct Accessor {
    // The setter runs every frame and the getter once, so the setter comes first (same cache line as the
    // tag).
    std::function<void(T)> set;
    std::function<T()> get;
};

using AnyAccessor = std::variant<std::monostate, Accessor<float>, Accessor<glm::vec2>, Accessor<glm::vec3>,
                                 Accessor<glm::vec4>>;

enum class Kind : uint8_t { Value, Jump, Punch, Sequence };

/// One entry of a sequence's timeline: a child tween or a callback.
struct SequenceItem {
    /// Seconds from the start of the timeline.
    float start = 0.0f;
    /// Seconds from the start of the timeline where the child is done (start for a callback).
    float end = 0.0f;
    /// Record slot of the child tween, or kNoSlot for a callback.
    uint32_t child = kNoSlot;
    std::function<void()> callback;
    /// The callback already ran in the current loop.
    bool fired = false;
};

struct Record {
    uint32_t generation = 1;
    Kind kind = Kind::Value;
    bool inUse = false;
    bool killed = false;
    bool paused = false;
    bool started = false;
    bool completeFired = false;
    bool completing = false;
    bool realTime = false;
    bool relative = false;
    bool useCurve = false;
    bool hasIntId = false;
    /// Running on the packed path: its entry in the top-level list holds the live clock (see ActiveEntry).
    bool packed = false;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    int loops = 1;
    int intId = 0;
    /// Record slot of the sequence driving this tween, or kNoSlot.
    uint32_t parent = kNoSlot;
    /// Index of its entry in the top-level list (stale once it joined a sequence).
    uint32_t entry = kNoSlot;
    /// This slot's place in the table of float setters (fixed for the life of the manager).
    std::function<void(float)>* floatSet = nullptr;
    float overshoot = kDefaultOvershoot;
    /// Seconds waited before the start value is read.
    float delay = 0.0f;
    /// Seconds of one loop.
    float duration = 0.0f;
    /// Seconds on the tween's own clock, delay included.
    float position = 0.0f;

    /// Values in a vec4 whatever the property type; unused lanes stay 0.
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    // Everything above and the accessor are what a running tween touches each frame; the rest is cold.
    AnyAccessor access;

    /// End value (or offset when relative; punch strength) as given at creation.
    glm::vec4 given{0.0f};
    float jumpPower = 0.0f;
    int jumpCount = 1;
    int vibrato = 10;
    float elasticity = 1.0f;
    AnimationCurve curve;
    ObjectId target;
    std::string stringId;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    /// Sequence timeline, sorted by start time.
    std::vector<SequenceItem> items;
    /// Seconds of one pass of the timeline.
    float span = 0.0f;
    /// Start of the last appended/inserted child, for Join.
    float lastStart = 0.0f;
    /// Loop the timeline was in at the last advance.
    int currentLoop = 0;
};

/// One entry of the manager's top-level list, in creation order. A running float
/// tween with nothing but a setter to call each frame (no curve, no OnUpdate, not
/// in a sequence) is "packed": its entry carries copies of what a frame needs, so
/// that Update walks these entries in one tight loop and never touches the record
/// until something out of the ordinary happens (the last frame, a dead target, a
/// handle call). While packed, `position` here is the tween's clock and the
/// record's is stale; every other field is a copy of the record's. Anything that
/// reads or changes the record first unpacks it (TweenManager::Unpack).
/// Two entries share a cache line; the rare inputs (a target, a Back ease's overshoot) stay in the record.
struct ActiveEntry {
    /// Bits of `flags`.
    static constexpr uint8_t kRealTime = 1;
    static constexpr uint8_t kYoyo = 2;
    static constexpr uint8_t kEndless = 4;
    static constexpr uint8_t kHasTarget = 8;
    static constexpr uint8_t kOvershoots = 16;

    float position = 0.0f;
    float delay = 0.0f;
    float duration = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    /// Clock past the delay where the last loop ends (duration × loops); infinite for endless loops.
    float endAt = 0.0f;
    uint32_t slot = kNoSlot;
    bool packed = false;
    uint8_t flags = 0;
    /// The Ease, narrowed.
    uint8_t ease = 0;
};

/// Seconds of one loop.
inline float LoopSpan(const Record& r) {
    return r.kind == Kind::Sequence ? r.span : r.duration;
}

/// Delay plus every loop; endless loops count once (that is how a sequence plays them).
inline float Length(const Record& r) {
    return r.delay + LoopSpan(r) * static_cast<float>(r.loops > 1 ? r.loops : 1);
}

}  // namespace Engine::TweenInternal
