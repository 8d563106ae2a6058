#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/handler_failure.h"
#include "engine/core/object.h"

namespace Engine {

using namespace TweenInternal;

namespace {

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

inline void Write(Record& r, const glm::vec4& v) {
    switch (r.access.index()) {
        case 1:
            if (auto& a = std::get<1>(r.access); a.set) a.set(v.x);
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

class TweenManager::Busy {
public:
    explicit Busy(TweenManager& manager) : manager_(manager) { ++manager_.busy_; }
    ~Busy() {
        if (--manager_.busy_ == 0) manager_.MaybeRecycle();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TweenManager& manager_;
};

TweenManager::TweenManager(ObjectRegistry* registry) : registry_(registry) {}

TweenManager::~TweenManager() = default;

// ---- pool ----------------------------------------------------------------

uint32_t TweenManager::Allocate(Kind kind) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = recordCount_++;
        if ((slot >> kChunkBits) >= chunks_.size()) chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
        // Grown in steps so that Free never allocates after warm-up.
        if (free_.capacity() < recordCount_) free_.reserve(static_cast<size_t>(recordCount_) * 2);
    }
    Record& r = At(slot);
    r.kind = kind;
    r.inUse = true;
    r.killed = r.paused = r.started = r.completeFired = r.completing = false;
    r.realTime = r.relative = r.useCurve = r.hasIntId = false;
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
    active_.push_back(slot);
    return slot;
}

template <class T>
uint32_t TweenManager::AllocateValue(Kind kind, std::function<T()>&& getter,
                                     std::function<void(T)>&& setter) {
    const uint32_t slot = Allocate(kind);
    At(slot).access.template emplace<Accessor<T>>(Accessor<T>{std::move(setter), std::move(getter)});
    return slot;
}

void TweenManager::Free(uint32_t slot) {
    Record& r = At(slot);
    for (const SequenceItem& item : r.items)
        if (item.child != kNoSlot) Free(item.child);
    // clear() keeps the capacity of the timeline and the id string for the next user of the slot.
    r.items.clear();
    r.stringId.clear();
    r.access.emplace<std::monostate>();
    r.onStart = nullptr;
    r.onUpdate = nullptr;
    r.onComplete = nullptr;
    r.onKill = nullptr;
    r.inUse = false;
    if (++r.generation == 0) r.generation = 1;
    free_.push_back(slot);
}

void TweenManager::Recycle() {
    size_t kept = 0;
    for (uint32_t slot : active_) {
        Record& r = At(slot);
        if (!r.inUse || r.parent != kNoSlot) continue;  // nested ones are freed with their sequence
        if (r.killed) {
            Free(slot);
            continue;
        }
        active_[kept++] = slot;
    }
    active_.resize(kept);
    deadInActive_ = 0;
}

void TweenManager::MaybeRecycle() {
    // Compacting is linear in the live tweens, so outside Update it waits until half the list is stale.
    if (busy_ == 0 && deadInActive_ > 0 && static_cast<size_t>(deadInActive_) * 2 >= active_.size())
        Recycle();
}

TweenManager::Record* TweenManager::Resolve(const TweenHandleBase& handle) {
    if (handle.manager_ != this || handle.index_ >= recordCount_) return nullptr;
    Record& r = At(handle.index_);
    return r.inUse && !r.killed && r.generation == handle.generation_ ? &r : nullptr;
}

const TweenManager::Record* TweenManager::Resolve(const TweenHandleBase& handle) const {
    return const_cast<TweenManager*>(this)->Resolve(handle);
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (uint32_t slot : active_) {
        const Record& r = At(slot);
        if (r.inUse && !r.killed && r.parent == kNoSlot) ++count;
    }
    return count;
}

// ---- creation ------------------------------------------------------------

template <TweenValue T>
TweenHandle TweenManager::To(std::type_identity_t<std::function<T()>> getter,
                             std::type_identity_t<std::function<void(T)>> setter, T endValue,
                             float duration) {
    const uint32_t slot = AllocateValue<T>(Kind::Value, std::move(getter), std::move(setter));
    Record& r = At(slot);
    r.given = Widen(endValue);
    r.duration = std::max(duration, 0.0f);
    return MakeHandle(slot);
}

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
    return Sequence(this, slot, At(slot).generation);
}

// ---- advancing -----------------------------------------------------------

bool TweenManager::TargetAlive(const Record& r) {
    if (r.target.IsNone()) return true;
    const ObjectRegistry& registry = registry_ ? *registry_ : CurrentRegistry();
    return registry.IsAlive(r.target);
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    scaledDt = std::max(scaledDt, 0.0f);
    unscaledDt = std::max(unscaledDt, 0.0f);
    {
        Busy busy(*this);
        // Tweens created by callbacks land past `count` and first move next frame.
        const size_t count = active_.size();
        for (size_t i = 0; i < count; ++i) {
            Record& r = At(active_[i]);
            if (!r.inUse || r.killed || r.parent != kNoSlot || r.paused) continue;
            if (!TargetAlive(r)) {
                Drop(r);
                continue;
            }
            r.position += r.realTime ? unscaledDt : scaledDt;
            // A failed callback ends only itself: the tween goes on (a failed
            // OnComplete has fired, so the tween ends on the next frame).
            bool ended = false;
            RunContained([&] { ended = Advance(r, r.position, false); });
            if (ended) {
                if (!r.killed) MarkKilled(r);
                continue;
            }
            const float span = LoopSpan(r);
            if (r.loops < 0 && span > 0.0f && !r.killed) {
                // Endless loops would lose float precision after hours; wrap by whole there-and-back pairs.
                const float period = 2.0f * span;
                const float over = r.position - r.delay;
                if (over >= period) r.position = r.delay + std::fmod(over, period);
            }
        }
    }
    if (busy_ == 0 && deadInActive_ > 0) Recycle();
}

bool TweenManager::StartRecord(Record& r) {
    r.started = true;
    if (r.kind != Kind::Sequence) {
        r.start = Read(r);
        r.end = r.relative && r.kind != Kind::Punch ? r.start + r.given : r.given;
    }
    if (r.onStart) r.onStart();
    return !r.killed;
}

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
            v.y += r.jumpPower * 4.0f * hop * (1.0f - hop);
            Write(r, v);
            break;
        }
        case Kind::Punch: {
            if (p >= 1.0f) {
                Write(r, r.start);
                break;
            }
            float wave = std::sin(p * static_cast<float>(r.vibrato) * std::numbers::pi_v<float>);
            if (wave < 0.0f) wave *= r.elasticity;
            Write(r, r.start + r.given * (wave * (1.0f - p)));
            break;
        }
        case Kind::Sequence:
            break;
    }
}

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
    float local = span;
    bool atEnd = toEnd;
    if (toEnd) {
        loop = std::max(r.loops, 1) - 1;
        r.position = Length(r);
    } else {
        r.position = position;
        const float t = std::max(position - r.delay, 0.0f);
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
    const bool mirrored = r.loopType == LoopType::Yoyo && (loop & 1) != 0;
    if (r.kind == Kind::Sequence) {
        AdvanceTimeline(r, loop, mirrored ? span - local : local, !mirrored);
    } else {
        float p = span > 0.0f ? local / span : 1.0f;
        if (mirrored) p = 1.0f - p;
        Apply(r, p);
    }
    if (r.killed) return true;
    if (r.onUpdate) {
        r.onUpdate();
        if (r.killed) return true;
    }
    if (!atEnd) {
        r.completeFired = false;
        return false;
    }
    if (!r.completeFired) {
        r.completeFired = true;
        if (r.onComplete) r.onComplete();
    }
    return true;
}

// ---- killing -------------------------------------------------------------

void TweenManager::Drop(Record& r) {
    if (r.killed) return;
    r.killed = true;
    if (r.parent == kNoSlot) ++deadInActive_;
    for (const SequenceItem& item : r.items)
        if (item.child != kNoSlot) Drop(At(item.child));
}

void TweenManager::MarkKilled(Record& r) {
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
    if (r.killed || r.completing) return;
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
            r.loops = span > 0.0f ? static_cast<int>(std::floor(t / span)) + 1 : 1;
        }
        Advance(r, 0.0f, true);
        if (r.killed) return;
    }
    MarkKilled(r);
}

template <class Match>
int TweenManager::KillMatching(Match match, bool complete) {
    Busy busy(*this);
    int killed = 0;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = At(active_[i]);
        if (!r.inUse || r.killed || r.parent != kNoSlot || !match(r)) continue;
        KillRecord(r, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::Kill(int id, bool complete) {
    return KillMatching([id](const Record& r) { return r.hasIntId && r.intId == id; }, complete);
}

int TweenManager::Kill(std::string_view id, bool complete) {
    return KillMatching([id](const Record& r) { return !r.stringId.empty() && r.stringId == id; }, complete);
}

int TweenManager::KillTarget(ObjectId target, bool complete) {
    if (target.IsNone()) return 0;
    return KillMatching([target](const Record& r) { return r.target == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillMatching([](const Record&) { return true; }, complete);
}

// ---- handles -------------------------------------------------------------

TweenManager::Record* TweenManager::Lookup(const TweenHandleBase& handle) {
    return handle.manager_ ? handle.manager_->Resolve(handle) : nullptr;
}

bool TweenHandleBase::IsActive() const {
    return TweenManager::Lookup(*this) != nullptr;
}

bool TweenHandleBase::IsPlaying() const {
    const auto* r = TweenManager::Lookup(*this);
    return r && !r->paused;
}

void TweenHandleBase::Kill(bool complete) const {
    auto* r = TweenManager::Lookup(*this);
    if (!r || r->parent != kNoSlot) return;
    TweenManager::Busy busy(*manager_);
    manager_->KillRecord(*r, complete);
}

void TweenHandleBase::Pause() const {
    if (auto* r = TweenManager::Lookup(*this); r && r->parent == kNoSlot) r->paused = true;
}

void TweenHandleBase::Play() const {
    if (auto* r = TweenManager::Lookup(*this); r && r->parent == kNoSlot) r->paused = false;
}

float TweenHandleBase::Elapsed() const {
    const auto* r = TweenManager::Lookup(*this);
    return r ? std::max(r->position - r->delay, 0.0f) : 0.0f;
}

float TweenHandleBase::Duration() const {
    const auto* r = TweenManager::Lookup(*this);
    if (!r) return 0.0f;
    if (r->loops < 0) return std::numeric_limits<float>::infinity();
    return LoopSpan(*r) * static_cast<float>(r->loops);
}

void TweenHandleBase::SetDelayImpl(float seconds) const {
    if (auto* r = TweenManager::Lookup(*this)) r->delay = std::max(seconds, 0.0f);
}

void TweenHandleBase::SetEaseImpl(Ease ease, float overshoot) const {
    if (auto* r = TweenManager::Lookup(*this)) {
        r->ease = ease;
        r->overshoot = overshoot;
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
    if (auto* r = TweenManager::Lookup(*this)) r->relative = relative;
}

void TweenHandleBase::SetLoopsImpl(int loops, LoopType type) const {
    if (auto* r = TweenManager::Lookup(*this)) {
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
    if (auto* r = TweenManager::Lookup(*this)) r->stringId = std::move(id);
}

void TweenHandleBase::SetTargetImpl(ObjectId target) const {
    if (auto* r = TweenManager::Lookup(*this)) r->target = target;
}

void TweenHandleBase::OnStartImpl(std::function<void()> callback) const {
    if (auto* r = TweenManager::Lookup(*this)) r->onStart = std::move(callback);
}

void TweenHandleBase::OnUpdateImpl(std::function<void()> callback) const {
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
