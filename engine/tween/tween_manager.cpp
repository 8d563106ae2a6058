/*
 * Stores tweens in pooled records, steps them once per Update and ends them on completion, on
 * request or when their target is gone. Handles find their manager in a process-wide table and
 * their record by slot and generation. A running float tween without extras is packed into its
 * entry of `active_` and stepped there; whoever wants to change its record has to unpack it first,
 * because the position lives in the entry meanwhile. Killing just marks a record: slots are freed
 * and the list is compacted once no Busy scope is open, so callbacks may create and kill tweens
 * while the list is being walked.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "engine/core/handler_failure.h"
#include "engine/core/object.h"
#include "engine/tween/ease_inline.h"

namespace Engine {

using namespace TweenInternal;

// A field that pushes the entry past 32 bytes stops the build here; the frame loop walks these
// entries.
static_assert(sizeof(ActiveEntry) == 32, "two entries to a cache line");

namespace {

// Values of every type are tweened as a vec4 with zeros in the spare components, so one Record
// layout and one Mix serve them all.
glm::vec4 Widen(float v) {
    return glm::vec4(v, 0.0f, 0.0f, 0.0f);
}
glm::vec4 Widen(glm::vec2 v) {
    return glm::vec4(v, 0.0f, 0.0f);
}
glm::vec4 Widen(glm::vec3 v) {
    return glm::vec4(v, 0.0f);
}
glm::vec4 Widen(glm::vec4 v) {
    return v;
}

// Undoes Widen by dropping the spare components. The last branch is for vec4.
template <class T>
T Narrow(const glm::vec4& v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return glm::vec2(v);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return glm::vec3(v);
    else
        return v;
}

// Weighted form rather than a + (b - a) * e: it lands exactly on a at 0 and on b at 1.
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float e) {
    return a * (1.0f - e) + b * e;
}

// Calls the getter and widens the result. A record without a getter reads as zero.
glm::vec4 Read(const Record& r) {
    return std::visit(
        [](const auto& a) -> glm::vec4 {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::monostate>)
                return glm::vec4(0.0f);
            else
                return a.get ? Widen(a.get()) : glm::vec4(0.0f);
        },
        r.access);
}

// The cases are the indices of the `access` variant: float, vec2, vec3, vec4, with 0 for no
// accessor. The float setter comes from `floatSet`, as AllocateValue leaves the one in the
// accessor null. An empty setter is skipped, since calling an empty std::function throws.
inline void Write(Record& r, const glm::vec4& v) {
    switch (r.access.index()) {
        case 1:
            if (auto& set = *r.floatSet; set) set(v.x);
            break;
        case 2:
            if (auto& a = std::get<2>(r.access); a.set) a.set(Narrow<glm::vec2>(v));
            break;
        case 3:
            if (auto& a = std::get<3>(r.access); a.set) a.set(Narrow<glm::vec3>(v));
            break;
        case 4:
            if (auto& a = std::get<4>(r.access); a.set) a.set(v);
            break;
        default:
            break;
    }
}

}  // namespace

// While one of these is open, no slot is freed and no entry moves, so Record references and list
// indices survive the callbacks. Scopes nest: a Kill inside an Update callback opens a second one,
// and the recycling waits for the outer one to close.
class TweenManager::Busy {
public:
    explicit Busy(TweenManager& manager) : manager_(manager) { ++manager_.busy_; }
    // Recycling only moves slots between lists; an allocation failure in it ends the program anyway.
    ~Busy() {  // NOLINT(bugprone-exception-escape)
        if (--manager_.busy_ == 0) manager_.MaybeRecycle();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TweenManager& manager_;
};

namespace {
// Every live manager, so that a handle names its manager by id and reads as
// empty once the manager is gone. Main thread only, like the managers.
SlotTable<TweenManager, TweenManagerTag>& Managers() {
    // Built on first use, which is inside a manager's constructor at the latest, so a manager with
    // static storage is destroyed before the table.
    static SlotTable<TweenManager, TweenManagerTag> managers;
    return managers;
}
}  // namespace

// `registry` may be null; TargetAlive then asks CurrentRegistry() at each check.
TweenManager::TweenManager(ObjectRegistry* registry) : registry_(registry), id_(Managers().Add(this)) {}

// The id goes before the members are destroyed, so a handle used by a callback's captures on their
// way out no longer finds this manager. OnKill is not run for tweens still alive here.
TweenManager::~TweenManager() {
    Managers().Release(id_);
}

// ---- pool ----------------------------------------------------------------

uint32_t TweenManager::Allocate(Kind kind) {
    uint32_t slot;
    // Reuses the slot freed last before it grows the pool.
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = recordCount_++;
        if ((slot >> kChunkBits) >= chunks_.size()) {
            // Records live in fixed arrays, so growing `chunks_` moves pointers and not records. A
            // Record& held across a callback that creates tweens stays valid.
            chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
            // Float setters sit in arrays of their own, where StepPacked gets at them without
            // touching the record. Each record's `floatSet` is pointed at its setter once, and
            // Free empties the function but keeps the pointer.
            floatSetChunks_.push_back(std::make_unique<std::function<void(float)>[]>(kChunkSize));
            for (uint32_t k = 0; k < kChunkSize; ++k) chunks_.back()[k].floatSet = &floatSetChunks_.back()[k];
        }
        // Grown in steps so that Free never allocates after warm-up.
        if (free_.capacity() < recordCount_) free_.reserve(static_cast<size_t>(recordCount_) * 2);
    }
    Record& r = At(slot);
    r.kind = kind;
    r.inUse = true;
    // A reused slot still holds its last tween's settings, so a new field in Record needs a reset
    // here or in Free. The old curve may stay, because `useCurve` is false. The generation is left
    // alone, as Free has already moved it on.
    r.killed = r.paused = r.started = r.completeFired = r.completing = false;
    r.realTime = r.relative = r.useCurve = r.hasIntId = r.packed = false;
    r.loopType = LoopType::Restart;
    r.ease = kind == Kind::Sequence || kind == Kind::Punch ? Ease::Linear : kDefaultEase;
    r.loops = 1;
    r.intId = 0;
    r.parent = kNoSlot;
    r.overshoot = kDefaultOvershoot;
    r.delay = r.duration = r.position = 0.0f;
    r.start = r.end = r.given = glm::vec4(0.0f);
    r.jumpPower = 0.0f;
    r.jumpCount = 1;
    r.vibrato = 10;
    r.elasticity = 1.0f;
    r.target = ObjectId{};
    r.span = r.lastStart = 0.0f;
    r.currentLoop = 0;
    // Index of the record's entry in `active_`. TryPack relies on it, and Recycle corrects it when
    // entries move.
    r.entry = static_cast<uint32_t>(active_.size());
    ActiveEntry entry;
    entry.slot = slot;
    active_.push_back(entry);
    return slot;
}

// Allocates a record and stores its accessor. Neither function is called yet.
template <class T>
uint32_t TweenManager::AllocateValue(Kind kind, std::function<T()>&& getter,
                                     std::function<void(T)>&& setter) {
    const uint32_t slot = Allocate(kind);
    Record& r = At(slot);
    if constexpr (std::is_same_v<T, float>) {
        *r.floatSet = std::move(setter);
        // The setter has gone to `floatSet`, so the one in the accessor stays null.
        r.access.template emplace<Accessor<T>>(Accessor<T>{nullptr, std::move(getter)});
    } else {
        r.access.template emplace<Accessor<T>>(Accessor<T>{std::move(setter), std::move(getter)});
    }
    return slot;
}

// Returns a slot to the pool, children first, because Recycle skips nested records and leaves them
// to their sequence. Clearing the callbacks and the accessor also releases whatever they captured.
void TweenManager::Free(uint32_t slot) {
    Record& r = At(slot);
    for (const SequenceItem& item : r.items)
        if (item.child != kNoSlot) Free(item.child);
    // clear() keeps the capacity of the timeline and the id string for the next user of the slot.
    r.items.clear();
    r.stringId.clear();
    r.access.emplace<std::monostate>();
    *r.floatSet = nullptr;
    r.onStart = nullptr;
    r.onUpdate = nullptr;
    r.onComplete = nullptr;
    r.onKill = nullptr;
    r.inUse = false;
    r.packed = false;
    // Makes old handles to this slot fail in Resolve, even after the slot is in use again.
    r.generation = NextGeneration(r.generation);
    free_.push_back(slot);
}

// Frees killed tweens and closes the gaps in `active_`, keeping the order. Requires `busy_` to be
// 0, since it moves entries that a running loop would index.
void TweenManager::Recycle() {
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        const uint32_t slot = active_[i].slot;
        Record& r = At(slot);
        // Drops the entry without freeing. A tween that was added to a sequence leaves such a
        // stale entry behind.
        if (!r.inUse || r.parent != kNoSlot) continue;  // nested ones are freed with their sequence
        if (r.killed) {
            Free(slot);
            continue;
        }
        // With three entries of which the middle one is dead, the third moves from index 2 to 1,
        // and its record has to follow.
        r.entry = static_cast<uint32_t>(kept);
        if (kept != i) active_[kept] = active_[i];
        ++kept;
    }
    active_.resize(kept);
    deadInActive_ = 0;
}

// With 10 entries, 5 stale ones trigger a pass and 4 do not.
void TweenManager::MaybeRecycle() {
    // Compacting is linear in the live tweens, so outside Update it waits until half the list is stale.
    if (busy_ == 0 && deadInActive_ > 0 && static_cast<size_t>(deadInActive_) * 2 >= active_.size())
        Recycle();
}

// For callers that may change the record. It unpacks first, because a change made to the record of
// a packed tween would not reach the entry; AfterStep packs the tween again when it still
// qualifies.
TweenManager::Record* TweenManager::Resolve(const TweenHandleBase& handle) {
    Record* r = const_cast<Record*>(std::as_const(*this).Resolve(handle));
    if (r) Unpack(*r);
    return r;
}

// For queries, so a packed tween stays packed and its `position` field may be out of date.
const TweenManager::Record* TweenManager::Resolve(const TweenHandleBase& handle) const {
    if (handle.owner_ != id_ || handle.tween_.IsNone() || handle.Slot() >= recordCount_) return nullptr;
    const Record& r = At(handle.Slot());
    // A killed record counts as gone at once, though its slot is freed later. The generation tells
    // an old handle from the slot's present tween.
    return r.inUse && !r.killed && r.generation == handle.tween_.generation ? &r : nullptr;
}

// Scans the list, as it may hold killed and nested records. A sequence counts as one, whatever it
// contains.
int TweenManager::ActiveCount() const {
    int count = 0;
    for (const ActiveEntry& entry : active_) {
        const Record& r = At(entry.slot);
        if (r.inUse && !r.killed && r.parent == kNoSlot) ++count;
    }
    return count;
}

// ---- creation ------------------------------------------------------------

template <TweenValue T>
TweenHandle TweenManager::To(std::type_identity_t<std::function<T()>> getter,
                             std::type_identity_t<std::function<void(T)>> setter, T endValue,
                             float duration) {
    // The getter first runs in StartRecord, after the delay, so the tween begins from the value of
    // that moment.
    const uint32_t slot = AllocateValue<T>(Kind::Value, std::move(getter), std::move(setter));
    Record& r = At(slot);
    // Kept apart from `end`, which StartRecord works out once it knows the start value and whether
    // the tween is relative.
    r.given = Widen(endValue);
    // A negative duration becomes 0, and such a tween writes its end value and completes on its
    // first step after the delay.
    r.duration = std::max(duration, 0.0f);
    return MakeHandle(slot);
}

// Limited to vec2 and vec3 because the hop is added to the y component.
template <class T>
requires std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> TweenHandle TweenManager::Jump(
    std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
    T endValue, float jumpPower, int jumpCount, float duration) {
    const uint32_t slot = AllocateValue<T>(Kind::Jump, std::move(getter), std::move(setter));
    Record& r = At(slot);
    r.given = Widen(endValue);
    r.jumpPower = jumpPower;
    r.jumpCount = std::max(jumpCount, 1);
    r.duration = std::max(duration, 0.0f);
    return MakeHandle(slot);
}

// `given` holds the strength here instead of an end value. At least one half-wave is kept, and
// elasticity is held to 0..1, so the backswing is not amplified.
template <TweenValue T>
TweenHandle TweenManager::Punch(std::type_identity_t<std::function<T()>> getter,
                                std::type_identity_t<std::function<void(T)>> setter, T strength,
                                float duration, int vibrato, float elasticity) {
    const uint32_t slot = AllocateValue<T>(Kind::Punch, std::move(getter), std::move(setter));
    Record& r = At(slot);
    r.given = Widen(strength);
    r.vibrato = std::max(vibrato, 1);
    r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    r.duration = std::max(duration, 0.0f);
    return MakeHandle(slot);
}

Sequence TweenManager::CreateSequence() {
    const uint32_t slot = Allocate(Kind::Sequence);
    // The handle's index is the slot plus 1, and Slot() takes the 1 off again.
    return Sequence(id_, TweenId{slot + 1, At(slot).generation});
}

// ---- advancing -----------------------------------------------------------

bool TweenManager::TargetAlive(const Record& r) {
    return TargetAlive(r.target);
}

bool TweenManager::TargetAlive(ObjectId target) {
    // A tween without a target is bound to no object's lifetime.
    if (target.IsNone()) return true;
    const ObjectRegistry& registry = registry_ ? *registry_ : CurrentRegistry();
    return registry.IsAlive(target);
}

namespace {
// Endless loops would lose float precision after hours; wrap by whole there-and-back pairs.
float WrapEndless(float position, float delay, float span) {
    // With delay 1 and span 2 the period is 4: position 10.5 is 9.5 past the delay, which wraps to
    // 1.5 and gives 2.5. Taking off whole pairs keeps odd loops odd, which Yoyo needs. The span
    // must be above 0, or fmod would divide by zero; callers check that.
    const float period = 2.0f * span;
    const float over = position - delay;
    return over >= period ? delay + std::fmod(over, period) : position;
}
}  // namespace

// The frame of Advance and Apply for a running plain float tween, computed the same way
// (same operations in the same order, so the values are the same to the last bit).
[[gnu::always_inline]] inline bool TweenManager::StepPacked(size_t i, float scaledDt, float unscaledDt) {
    // Returns true when the frame is done and false to hand it to the general path in Update. `e`
    // refers into `active_`, so it may not be used once the setter has run.
    ActiveEntry& e = active_[i];
    if ((e.flags & ActiveEntry::kHasTarget) != 0 && !TargetAlive(At(e.slot).target)) {
        // Update finds the same dead target right after and drops the tween.
        Unpack(e);
        return false;
    }
    const float position = e.position + ((e.flags & ActiveEntry::kRealTime) != 0 ? unscaledDt : scaledDt);
    const float span = e.duration;
    const float t = std::max(position - e.delay, 0.0f);
    // The new position has not been stored yet, so the general path adds this frame's time itself
    // and it counts once.
    if (t >= e.endAt) {
        Unpack(e);  // the last frame: completion is the general path's
        return false;
    }
    int loop = 0;
    float local = span;
    // With span 2, t = 5 gives loop 2 and local 1, so p is 0.5. A zero span keeps loop 0 and ends
    // up with p = 1.
    if (t < span) {
        local = t;
    } else if (span > 0.0f) {
        // t / span >= 0, where truncating is flooring (and cheaper without SSE4.1).
        loop = static_cast<int>(t / span);
        local = t - static_cast<float>(loop) * span;
    }
    float p = span > 0.0f ? local / span : 1.0f;
    // Odd Yoyo loops run backwards: a progress of 0.25 becomes 0.75.
    if ((e.flags & ActiveEntry::kYoyo) != 0 && (loop & 1) != 0) p = 1.0f - p;
    // Reads the record just for the eases that need the overshoot.
    const float overshoot = (e.flags & ActiveEntry::kOvershoots) != 0 ? At(e.slot).overshoot : 0.0f;
    const float eased = EvaluateEaseInline(static_cast<Ease>(e.ease), p, overshoot);
    const float value = e.start * (1.0f - eased) + e.end * eased;
    // Stored before the setter runs, so if the setter unpacks the tween, the record gets this
    // frame's position.
    e.position = position;
    const uint32_t slot = e.slot;
    const std::function<void(float)>& set = FloatSetter(slot);  // in a chunk, which stays put
    bool ended = false;
    // RunContained, spelled out so that the frame loop stays one function.
    try {
        set(value);
        // The setter reached this tween through a handle (killed it, gave it an OnUpdate, ...),
        // which unpacked it: the rest of the frame is the general path's.
        if (!active_[i].packed) [[unlikely]]
            ended = Finish(At(slot), false);
    } catch (const HandlerFailure& failure) {
        // The failed setter ends neither the tween nor the Update; the tween moves on next frame.
        ReportHandlerFailure(failure);
    }
    // `e` may be gone: a tween created by the setter can have grown the list.
    ActiveEntry& entry = active_[i];
    // The general path's closing step: it ends the tween, or packs it again if it still qualifies.
    if (!entry.packed) [[unlikely]] {
        AfterStep(At(slot), ended);
        return true;
    }
    if ((entry.flags & ActiveEntry::kEndless) != 0 && span > 0.0f)
        entry.position = WrapEndless(entry.position, entry.delay, span);
    return true;
}

// Moves the live top-level tweens by one frame. Negative times count as 0, so the clocks do not
// run backwards.
void TweenManager::Update(float scaledDt, float unscaledDt) {
    scaledDt = std::max(scaledDt, 0.0f);
    unscaledDt = std::max(unscaledDt, 0.0f);
    {
        // The inner block closes this scope before the Recycle below, which needs `busy_` to be 0.
        Busy busy(*this);
        // Tweens created by callbacks land past `count` and first move next frame.
        const size_t count = active_.size();
        for (size_t i = 0; i < count; ++i) {
            // A packed tween needs no test for pause here: Pause unpacks it, and TryPack refuses
            // paused ones.
            if (active_[i].packed && StepPacked(i, scaledDt, unscaledDt)) continue;
            Record& r = At(active_[i].slot);
            // Nested tweens are skipped because their sequence moves them from AdvanceChild.
            if (!r.inUse || r.killed || r.parent != kNoSlot || r.paused) continue;
            if (!TargetAlive(r)) {
                Drop(r);
                continue;
            }
            // The position includes the delay; Advance subtracts it.
            r.position += r.realTime ? unscaledDt : scaledDt;
            // A failed callback ends only itself: the tween goes on (a failed
            // OnComplete has fired, so the tween ends on the next frame).
            bool ended = false;
            RunContained([&] { ended = Advance(r, r.position, false); });
            AfterStep(r, ended);
        }
    }
    // Sweeps up even a single stale entry. In an Update called from a callback `busy_` is still
    // above 0, and the outer call does it.
    if (busy_ == 0 && deadInActive_ > 0) Recycle();
}

// Closes a general step. Advance also reports true for a tween killed by a callback, hence the
// test before MarkKilled, which would count it as dead twice.
void TweenManager::AfterStep(Record& r, bool ended) {
    if (ended) {
        if (!r.killed) MarkKilled(r);
        return;
    }
    const float span = LoopSpan(r);
    if (r.loops < 0 && span > 0.0f && !r.killed) r.position = WrapEndless(r.position, r.delay, span);
    TryPack(r);
}

// Moves a float tween into its entry if StepPacked can do all its work. A curve or an OnUpdate
// rules that out; an OnComplete does not, because the last frame goes through the general path
// anyway.
void TweenManager::TryPack(Record& r) {
    if (r.kind != Kind::Value || !r.started || r.packed || r.killed || r.paused || r.useCurve ||
        r.completing || r.completeFired || r.parent != kNoSlot || r.onUpdate)
        return;
    // StepPacked calls the setter without testing it, so an empty one must not get through.
    if (r.access.index() != 1 || !*r.floatSet) return;
    ActiveEntry& e = active_[r.entry];
    // Both sides carry the flag: Update tests the entry without loading the record, and code that
    // holds the record sees it there.
    e.packed = r.packed = true;
    const bool overshoots = r.ease == Ease::InBack || r.ease == Ease::OutBack || r.ease == Ease::InOutBack;
    e.flags = static_cast<uint8_t>(
        (r.realTime ? ActiveEntry::kRealTime : 0) | (r.loopType == LoopType::Yoyo ? ActiveEntry::kYoyo : 0) |
        (r.loops < 0 ? ActiveEntry::kEndless : 0) | (r.target.IsNone() ? 0 : ActiveEntry::kHasTarget) |
        (overshoots ? ActiveEntry::kOvershoots : 0));
    // For the end time stored next, a duration of 0.5 with 3 loops gives 1.5. Infinity keeps an
    // endless tween from ever reaching it.
    e.ease = static_cast<uint8_t>(r.ease);
    // The same product the general path compares against.
    e.endAt =
        r.loops >= 0 ? r.duration * static_cast<float>(r.loops) : std::numeric_limits<float>::infinity();
    // From here until Unpack the entry holds the true position and the record's copy falls behind.
    e.position = r.position;
    e.delay = r.delay;
    e.duration = r.duration;
    e.start = r.start.x;
    e.end = r.end.x;
}

// Copies back just the position, as StepPacked changes nothing else in the entry. Other changes go
// to the record after it has been unpacked.
void TweenManager::Unpack(ActiveEntry& entry) {
    Record& r = At(entry.slot);
    r.position = entry.position;
    r.packed = entry.packed = false;
}

// Returns false when OnStart killed the tween.
bool TweenManager::StartRecord(Record& r) {
    // Set before any user code runs, so AddChild and AddCallback already refuse changes made from
    // OnStart.
    r.started = true;
    if (r.kind != Kind::Sequence) {
        r.start = Read(r);
        // With start 3 and a given value of 2, a relative tween ends at 5. A punch keeps its
        // strength as it is.
        r.end = r.relative && r.kind != Kind::Punch ? r.start + r.given : r.given;
    }
    if (r.onStart) r.onStart();
    return !r.killed;
}

// Writes the value for progress `p` of one loop, already mirrored for Yoyo. Tweens that have not
// started have no start value to work from.
void TweenManager::Apply(Record& r, float p) {
    switch (r.kind) {
        case Kind::Value: {
            const float e = r.useCurve ? r.curve.Evaluate(p) : EvaluateEase(r.ease, p, r.overshoot);
            Write(r, Mix(r.start, r.end, e));
            break;
        }
        case Kind::Jump: {
            const float e = r.useCurve ? r.curve.Evaluate(p) : EvaluateEase(r.ease, p, r.overshoot);
            glm::vec4 v = Mix(r.start, r.end, e);
            // Hops follow real time (not the ease) so every arc has the same shape; at p = 1 the
            // fraction is exactly 0, so the jump lands exactly on the end value.
            float hop = p * static_cast<float>(r.jumpCount);
            hop -= std::floor(hop);
            // 4 * hop * (1 - hop) peaks at 1 for hop 0.5, so `jumpPower` is the height of a hop.
            // With 2 hops, p = 0.25 is the top of the first and p = 0.5 touches the straight path
            // between them.
            v.y += r.jumpPower * 4.0f * hop * (1.0f - hop);
            Write(r, v);
            break;
        }
        case Kind::Punch: {
            if (p >= 1.0f) {
                Write(r, r.start);
                break;
            }
            // `vibrato` counts half-waves, which fade out by 1 - p. With vibrato 2 and elasticity
            // 0.5, p = 0.25 gives 0.75 of the strength and p = 0.75 gives -0.125.
            float wave = std::sin(p * static_cast<float>(r.vibrato) * std::numbers::pi_v<float>);
            // Elasticity scales the backswing alone; at 0 the value does not swing past its start
            // to the other side.
            if (wave < 0.0f) wave *= r.elasticity;
            Write(r, r.start + r.given * (wave * (1.0f - p)));
            break;
        }
        // A sequence has no value of its own; AdvanceTimeline moves its children.
        case Kind::Sequence:
            break;
    }
}

// Puts the tween at `position`, delay included, or at the end of its last loop with `toEnd`, which
// ignores both `position` and a delay still running. Returns true when the tween has ended or was
// killed on the way.
bool TweenManager::Advance(Record& r, float position, bool toEnd) {
    if (!r.started) {
        if (!toEnd && position < r.delay) {
            r.position = position;
            return false;
        }
        if (!StartRecord(r)) return true;
    }
    const float span = LoopSpan(r);
    int loop = 0;
    // A full span is the right value at the end, where the last loop is shown complete.
    float local = span;
    bool atEnd = toEnd;
    if (toEnd) {
        // An endless tween has loops = -1, which counts as one loop here.
        loop = std::max(r.loops, 1) - 1;
        r.position = Length(r);
    } else {
        r.position = position;
        const float t = std::max(position - r.delay, 0.0f);
        // With span 0.5 and 3 loops, t = 1.6 is past 1.5, so the tween stops in loop 2 with local
        // 0.5. At t = 1.2 it is in loop 2 with local 0.2.
        if (r.loops >= 0 && t >= span * static_cast<float>(r.loops)) {
            atEnd = true;
            loop = std::max(r.loops, 1) - 1;
        } else if (t < span) {
            local = t;  // the common case: first loop, no division
        } else if (span > 0.0f) {
            loop = static_cast<int>(std::floor(t / span));
            local = t - static_cast<float>(loop) * span;
        }
    }
    // A Yoyo with 2 loops ends in loop 1, which is mirrored, so its final value is the start
    // value.
    const bool mirrored = r.loopType == LoopType::Yoyo && (loop & 1) != 0;
    if (r.kind == Kind::Sequence) {
        // A mirrored pass gets its time counted from the other end: in a span of 3, local 1
        // becomes 2, walked backwards.
        AdvanceTimeline(r, loop, mirrored ? span - local : local, !mirrored);
    } else {
        // Without a span there is nothing to divide by, and the tween goes straight to its end
        // value.
        float p = span > 0.0f ? local / span : 1.0f;
        if (mirrored) p = 1.0f - p;
        Apply(r, p);
    }
    return Finish(r, atEnd);
}

// Runs the callbacks due after a value was written. The setter, a child or OnUpdate may have
// killed the tween, hence the tests in between.
bool TweenManager::Finish(Record& r, bool atEnd) {
    if (r.killed) return true;
    if (r.onUpdate) {
        r.onUpdate();
        if (r.killed) return true;
    }
    if (!atEnd) {
        // A nested tween that a Yoyo pass plays back from its end can complete again in a later
        // pass.
        r.completeFired = false;
        return false;
    }
    if (!r.completeFired) {
        // Set before the call, so an OnComplete that fails is not run a second time.
        r.completeFired = true;
        if (r.onComplete) r.onComplete();
    }
    return true;
}

// ---- killing -------------------------------------------------------------

void TweenManager::Drop(Record& r) {
    // Ends a tween and its children without running any callback, for targets that are gone.
    if (r.killed) return;
    Unpack(r);
    r.killed = true;
    // Nested tweens were counted as stale when AddChild took them in.
    if (r.parent == kNoSlot) ++deadInActive_;
    for (const SequenceItem& item : r.items)
        if (item.child != kNoSlot) Drop(At(item.child));
}

// Kills a tween with its OnKill. Living children run theirs before the sequence runs its own, and
// children whose target is gone are dropped silently. The caller holds a Busy scope, so the
// records outlast the callbacks.
void TweenManager::MarkKilled(Record& r) {
    Unpack(r);
    r.killed = true;
    if (r.parent == kNoSlot) ++deadInActive_;
    // Marked first: a child's OnKill that touches this sequence finds it dead, so `items` cannot change.
    for (const SequenceItem& item : r.items) {
        if (item.child == kNoSlot) continue;
        Record& c = At(item.child);
        if (c.killed) continue;
        if (TargetAlive(c))
            MarkKilled(c);
        else
            Drop(c);
    }
    if (r.onKill) r.onKill();
}

void TweenManager::KillRecord(Record& r, bool complete) {
    // `completing` stops a Kill from inside the tween's own OnComplete or OnUpdate from completing
    // it all over again.
    if (r.killed || r.completing) return;
    Unpack(r);
    if (complete) {
        if (!TargetAlive(r)) {
            Drop(r);
            return;
        }
        r.completing = true;
        if (r.loops < 0) {
            // An endless tween completes at the end of the loop it is in.
            const float span = LoopSpan(r);
            const float t = std::max(r.position - r.delay, 0.0f);
            // With delay 1 and span 2, position 6 is 5 past the delay, in loop 2, so the tween
            // gets 3 loops and ends with that one.
            r.loops = span > 0.0f ? static_cast<int>(std::floor(t / span)) + 1 : 1;
        }
        // A tween still in its delay is started first, so it reads its start value and runs
        // OnStart before it completes.
        Advance(r, 0.0f, true);
        if (r.killed) return;
    }
    MarkKilled(r);
}

template <class Match>
int TweenManager::KillMatching(Match match, bool complete) {
    Busy busy(*this);
    int killed = 0;
    // Tweens created by the callbacks land past `count` and are spared.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = At(active_[i].slot);
        // Nested tweens are passed over even if they match; they go with their sequence. Ids and
        // targets stay in the record while a tween is packed, so matching needs no Unpack.
        if (!r.inUse || r.killed || r.parent != kNoSlot || !match(r)) continue;
        KillRecord(r, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::Kill(int id, bool complete) {
    // The flag keeps 0 usable as an id, since it is also the value of a tween without one.
    return KillMatching([id](const Record& r) { return r.hasIntId && r.intId == id; }, complete);
}

int TweenManager::Kill(std::string_view id, bool complete) {
    // An empty id matches nothing, because it stands for having none.
    return KillMatching([id](const Record& r) { return !r.stringId.empty() && r.stringId == id; }, complete);
}

int TweenManager::KillTarget(ObjectId target, bool complete) {
    // Tweens without a target store the same empty id and would all match.
    if (target.IsNone()) return 0;
    return KillMatching([target](const Record& r) { return r.target == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillMatching([](const Record&) { return true; }, complete);
}

// ---- handles -------------------------------------------------------------

TweenManager::Record* TweenManager::Lookup(const TweenHandleBase& handle) {
    // Goes through the manager table each time, so a handle whose manager is gone gives nullptr.
    // It also unpacks the tween, which makes it the way in for changes.
    TweenManager* manager = handle.Owner();
    return manager ? manager->Resolve(handle) : nullptr;
}

const TweenManager::Record* TweenManager::Peek(const TweenHandleBase& handle) {
    // The way in for queries, which leaves a packed tween packed.
    const TweenManager* manager = handle.Owner();
    return manager ? manager->Resolve(handle) : nullptr;
}

TweenManager* TweenHandleBase::Owner() const {
    return Managers().Find(owner_);
}

bool TweenHandleBase::IsActive() const {
    return TweenManager::Peek(*this) != nullptr;
}

bool TweenHandleBase::IsPlaying() const {
    const auto* r = TweenManager::Peek(*this);
    return r && !r->paused;
}

void TweenHandleBase::Kill(bool complete) const {
    auto* r = TweenManager::Lookup(*this);
    if (!r || r->parent != kNoSlot) return;
    TweenManager* manager = Owner();
    // Its end may free the record, so `r` must not be used after this scope.
    TweenManager::Busy busy(*manager);
    manager->KillRecord(*r, complete);
}

void TweenHandleBase::Pause() const {
    // Lookup has unpacked the tween, and while it is paused Update skips it with its position
    // unchanged.
    if (auto* r = TweenManager::Lookup(*this); r && r->parent == kNoSlot) r->paused = true;
}

void TweenHandleBase::Play() const {
    if (auto* r = TweenManager::Lookup(*this); r && r->parent == kNoSlot) r->paused = false;
}

float TweenHandleBase::Elapsed() const {
    const auto* r = TweenManager::Peek(*this);
    // Asks Clock instead of reading `position`, which is out of date in the record of a packed
    // tween.
    return r ? std::max(Owner()->Clock(*r) - r->delay, 0.0f) : 0.0f;
}

float TweenHandleBase::Duration() const {
    const auto* r = TweenManager::Peek(*this);
    if (!r) return 0.0f;
    if (r->loops < 0) return std::numeric_limits<float>::infinity();
    // Three loops of 0.5 seconds give 1.5.
    return LoopSpan(*r) * static_cast<float>(r->loops);
}

void TweenHandleBase::SetDelayImpl(float seconds) const {
    if (auto* r = TweenManager::Lookup(*this)) r->delay = std::max(seconds, 0.0f);
}

void TweenHandleBase::SetEaseImpl(Ease ease, float overshoot) const {
    if (auto* r = TweenManager::Lookup(*this)) {
        r->ease = ease;
        r->overshoot = overshoot;
        // The ease set last wins, be it a standard one or a curve.
        r->useCurve = false;
    }
}

void TweenHandleBase::SetEaseImpl(const AnimationCurve& curve) const {
    if (auto* r = TweenManager::Lookup(*this)) {
        r->curve = curve;
        r->useCurve = true;
    }
}

void TweenHandleBase::SetRelativeImpl(bool relative) const {
    // StartRecord alone reads this, so it has no effect once the tween has started.
    if (auto* r = TweenManager::Lookup(*this)) r->relative = relative;
}

void TweenHandleBase::SetLoopsImpl(int loops, LoopType type) const {
    if (auto* r = TweenManager::Lookup(*this)) {
        // 0 becomes 1 and negative counts become -1, or 1 for a nested tween, the same limit
        // AddChild sets.
        r->loops = loops < 0 ? (r->parent != kNoSlot ? 1 : -1) : std::max(loops, 1);
        r->loopType = type;
    }
}

void TweenHandleBase::SetUpdateImpl(bool realTime) const {
    if (auto* r = TweenManager::Lookup(*this)) r->realTime = realTime;
}

void TweenHandleBase::SetIdImpl(int id) const {
    if (auto* r = TweenManager::Lookup(*this)) {
        r->intId = id;
        r->hasIntId = true;
    }
}

void TweenHandleBase::SetIdImpl(std::string id) const {
    // Independent of the int id; a tween can carry both and be killed by either.
    if (auto* r = TweenManager::Lookup(*this)) r->stringId = std::move(id);
}

void TweenHandleBase::SetTargetImpl(ObjectId target) const {
    if (auto* r = TweenManager::Lookup(*this)) r->target = target;
}

void TweenHandleBase::OnStartImpl(std::function<void()> callback) const {
    if (auto* r = TweenManager::Lookup(*this)) r->onStart = std::move(callback);
}

void TweenHandleBase::OnUpdateImpl(std::function<void()> callback) const {
    // Keeps the tween on the general path, since TryPack refuses one with an OnUpdate.
    if (auto* r = TweenManager::Lookup(*this)) r->onUpdate = std::move(callback);
}

void TweenHandleBase::OnCompleteImpl(std::function<void()> callback) const {
    if (auto* r = TweenManager::Lookup(*this)) r->onComplete = std::move(callback);
}

void TweenHandleBase::OnKillImpl(std::function<void()> callback) const {
    if (auto* r = TweenManager::Lookup(*this)) r->onKill = std::move(callback);
}

// ---- instantiations ------------------------------------------------------

template TweenHandle TweenManager::To<float>(std::function<float()>, std::function<void(float)>, float,
                                             float);
// The templates are defined in this source file, so other files can link just the types listed
// here. A new value type needs its lines here as well as its cases in Widen, Narrow and Write.
template TweenHandle TweenManager::To<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>,
                                                 glm::vec2, float);
template TweenHandle TweenManager::To<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>,
                                                 glm::vec3, float);
template TweenHandle TweenManager::To<glm::vec4>(std::function<glm::vec4()>, std::function<void(glm::vec4)>,
                                                 glm::vec4, float);
template TweenHandle TweenManager::Jump<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>,
                                                   glm::vec2, float, int, float);
template TweenHandle TweenManager::Jump<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>,
                                                   glm::vec3, float, int, float);
template TweenHandle TweenManager::Punch<float>(std::function<float()>, std::function<void(float)>, float,
                                                float, int, float);
template TweenHandle TweenManager::Punch<glm::vec2>(std::function<glm::vec2()>,
                                                    std::function<void(glm::vec2)>, glm::vec2, float, int,
                                                    float);
template TweenHandle TweenManager::Punch<glm::vec3>(std::function<glm::vec3()>,
                                                    std::function<void(glm::vec3)>, glm::vec3, float, int,
                                                    float);
template TweenHandle TweenManager::Punch<glm::vec4>(std::function<glm::vec4()>,
                                                    std::function<void(glm::vec4)>, glm::vec4, float, int,
                                                    float);

}  // namespace Engine
