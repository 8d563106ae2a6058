#pragma once
// Owns and advances every tween of the game.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_record.h"

namespace Engine {

/// Tween value types: float, glm::vec2, glm::vec3, glm::vec4 (colours).
template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

/// Owns all tweens and sequences. Records are pooled and reused, so once the
/// pool has grown to the game's peak, creating tweens allocates only for
/// callbacks whose captures do not fit std::function's inline buffer, and
/// Update allocates nothing. Main thread only.
///
/// Everything may be called from inside tween callbacks (killing, completing,
/// creating tweens): records are only recycled when no callback is running.
/// Tweens created during Update first advance on the next frame.
class TweenManager {
public:
    /// Target liveness is checked against `registry`; nullptr means CurrentRegistry()
    /// (looked up only when a tween has a target).
    explicit TweenManager(ObjectRegistry* registry = nullptr);
    /// Frees every tween without running any callback.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances every tween by `scaledDt` game seconds, or `unscaledDt` real seconds
    /// for real-time tweens. Called once per frame by the application.
    void Update(float scaledDt, float unscaledDt);

    /// Tweens a property from its value when the tween starts to `endValue` over `duration` seconds.
    template <TweenValue T>
    TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);

    /// Moves a position to `endValue` in `jumpCount` hops: the move runs with the
    /// ease, each hop adds a parabolic arc of `jumpPower` on y. Ends exactly at `endValue`.
    template <class T>
    requires std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> TweenHandle
    Jump(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
         T endValue, float jumpPower, int jumpCount, float duration);

    /// Shakes a property around its start value: it swings towards `strength`,
    /// `vibrato` half-swings over `duration`, with amplitude decaying to 0, and
    /// ends exactly at the start value. `elasticity` (0..1) scales the swings
    /// to the opposite side.
    template <TweenValue T>
    TweenHandle Punch(std::type_identity_t<std::function<T()>> getter,
                      std::type_identity_t<std::function<void(T)>> setter, T strength, float duration,
                      int vibrato = 10, float elasticity = 1.0f);

    /// An empty sequence; fill it with Append/Join/Insert right away.
    Sequence CreateSequence();

    /// Kills every top-level tween with this int id; returns how many.
    int Kill(int id, bool complete = false);
    /// Kills every top-level tween with this string id; returns how many.
    int Kill(std::string_view id, bool complete = false);
    /// Kills every top-level tween whose target is `target`; returns how many.
    int KillTarget(ObjectId target, bool complete = false);
    /// Kills every tween; returns how many top-level tweens were killed.
    int KillAll(bool complete = false);

    /// Live top-level tweens and sequences (nested ones are not counted).
    int ActiveCount() const;

private:
    friend class TweenHandleBase;
    friend class Sequence;
    using Record = TweenInternal::Record;

    /// Marks a stretch where user callbacks may run; recycling waits until the outermost one ends.
    class Busy;

    static constexpr uint32_t kChunkBits = 7;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;

    Record& At(uint32_t slot) { return chunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
    std::function<void(float)>& FloatSetter(uint32_t slot) {
        return floatSetChunks_[slot >> kChunkBits][slot & (kChunkSize - 1)];
    }
    const Record& At(uint32_t slot) const { return chunks_[slot >> kChunkBits][slot & (kChunkSize - 1)]; }
    /// The record behind a handle, or nullptr when the handle is dead.
    Record* Resolve(const TweenHandleBase& handle);
    const Record* Resolve(const TweenHandleBase& handle) const;
    /// Resolve through the handle's own manager. Unpacks the record, so the caller may read and change it.
    static Record* Lookup(const TweenHandleBase& handle);
    /// The record behind a handle for reading fields a packed frame leaves alone (not `position`).
    static const Record* Peek(const TweenHandleBase& handle);
    /// The tween's clock (position), wherever it lives.
    float Clock(const Record& r) const { return r.packed ? active_[r.entry].position : r.position; }
    uint32_t Allocate(TweenInternal::Kind kind);
    template <class T>
    uint32_t AllocateValue(TweenInternal::Kind kind, std::function<T()>&& getter,
                           std::function<void(T)>&& setter);
    TweenHandle MakeHandle(uint32_t slot) { return TweenHandle(id_, TweenId{slot + 1, At(slot).generation}); }

    bool TargetAlive(const Record& r);
    bool TargetAlive(ObjectId target);
    /// One frame of the packed tween at `active_[i]`. False when the frame needs the
    /// general path: the tween is unpacked and nothing of it has changed yet.
    bool StepPacked(size_t i, float scaledDt, float unscaledDt);
    /// What Update does after a tween advanced: ends it, wraps endless clocks, packs it when it can be.
    void AfterStep(Record& r, bool ended);
    void TryPack(Record& r);
    /// Brings the record up to date and takes it off the packed path (no-op when it is not packed).
    void Unpack(Record& r) {
        if (r.packed) Unpack(active_[r.entry]);
    }
    void Unpack(TweenInternal::ActiveEntry& entry);
    /// Drops a tween whose target is gone: no callbacks, no more getter/setter calls.
    void Drop(Record& r);
    void KillRecord(Record& r, bool complete);
    void MarkKilled(Record& r);
    /// Moves the tween's clock to `position` seconds (delay included), or with
    /// `toEnd` to the end of its last loop, starting it if needed. Returns true
    /// when it is at its end or was killed by one of its callbacks.
    bool Advance(Record& r, float position, bool toEnd);
    /// The rest of a frame after the value was written: OnUpdate, and at the end OnComplete.
    /// Returns true when the tween is at its end or was killed by one of its callbacks.
    bool Finish(Record& r, bool atEnd);
    /// Reads the start value and runs OnStart; false if OnStart killed the tween.
    bool StartRecord(Record& r);
    /// Writes the value at linear progress `progress` (0..1) of one loop.
    void Apply(Record& r, float progress);
    void AdvanceTimeline(Record& seq, int loop, float local, bool forward);
    void AdvanceItems(Record& seq, float local, bool forward);
    void AdvanceChild(TweenInternal::SequenceItem& item, float local);
    /// Puts every started child back at its start value, latest child first.
    void RewindTimeline(Record& seq);
    void AddChild(Record& seq, uint32_t seqSlot, float start, const TweenHandleBase& tween);
    void AddCallback(Record& seq, float start, std::function<void()> callback);
    template <class Match>
    int KillMatching(Match match, bool complete);
    void Recycle();
    void Free(uint32_t slot);
    void MaybeRecycle();

    ObjectRegistry* registry_;
    TweenManagerId id_;
    /// Records live in fixed chunks that never move, so a callback may create
    /// tweens while the record that runs it is being advanced.
    std::vector<std::unique_ptr<Record[]>> chunks_;
    /// The setters of float tweens, by slot, in chunks beside the records' (Record::floatSet).
    std::vector<std::unique_ptr<std::function<void(float)>[]>> floatSetChunks_;
    uint32_t recordCount_ = 0;
    std::vector<uint32_t> free_;
    /// Top-level records in creation order (plus stale entries until Recycle); the order tweens advance in.
    std::vector<TweenInternal::ActiveEntry> active_;
    int busy_ = 0;
    int deadInActive_ = 0;
};

extern template TweenHandle TweenManager::To<float>(std::function<float()>, std::function<void(float)>, float,
                                                    float);
extern template TweenHandle TweenManager::To<glm::vec2>(std::function<glm::vec2()>,
                                                        std::function<void(glm::vec2)>, glm::vec2, float);
extern template TweenHandle TweenManager::To<glm::vec3>(std::function<glm::vec3()>,
                                                        std::function<void(glm::vec3)>, glm::vec3, float);
extern template TweenHandle TweenManager::To<glm::vec4>(std::function<glm::vec4()>,
                                                        std::function<void(glm::vec4)>, glm::vec4, float);
extern template TweenHandle TweenManager::Jump<glm::vec2>(std::function<glm::vec2()>,
                                                          std::function<void(glm::vec2)>, glm::vec2, float,
                                                          int, float);
extern template TweenHandle TweenManager::Jump<glm::vec3>(std::function<glm::vec3()>,
                                                          std::function<void(glm::vec3)>, glm::vec3, float,
                                                          int, float);
extern template TweenHandle TweenManager::Punch<float>(std::function<float()>, std::function<void(float)>,
                                                       float, float, int, float);
extern template TweenHandle TweenManager::Punch<glm::vec2>(std::function<glm::vec2()>,
                                                           std::function<void(glm::vec2)>, glm::vec2, float,
                                                           int, float);
extern template TweenHandle TweenManager::Punch<glm::vec3>(std::function<glm::vec3()>,
                                                           std::function<void(glm::vec3)>, glm::vec3, float,
                                                           int, float);
extern template TweenHandle TweenManager::Punch<glm::vec4>(std::function<glm::vec4()>,
                                                           std::function<void(glm::vec4)>, glm::vec4, float,
                                                           int, float);

}  // namespace Engine
