#pragma once
// Weak handles to tweens: the id of the tween's manager plus the id of its
// record, both generational ids (engine/core/generational_id.h), so a handle
// stays safe to use after its tween ended or its manager was destroyed: every
// call on a dead handle does nothing (and queries answer "not active").

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/generational_id.h"
#include "engine/core/handle.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace Engine {

class TweenManager;
struct TweenManagerTag;
struct TweenTag;
/// Names a live TweenManager in the process-wide table of managers.
using TweenManagerId = GenerationalId<TweenManagerTag>;
/// Names a tween record in its manager (index = record slot + 1).
using TweenId = GenerationalId<TweenTag>;

/// How a looping tween starts each new loop.
enum class LoopType {
    /// Jumps back to the start value.
    Restart,
    /// Plays every other loop backwards (there and back again).
    Yoyo,
};

/// What every tween handle can do. Main thread only. Tweens nested in a
/// Sequence are driven by it: Kill, Complete, Pause and Play on them do nothing.
class TweenHandleBase {
public:
    /// True until the tween is killed or has finished.
    bool IsActive() const;
    /// Active and not paused (a tween waiting out its delay counts as playing).
    bool IsPlaying() const;
    /// Stops the tween. With `complete`, it first jumps to its end value (the
    /// end of its last loop) and runs OnComplete once. OnKill runs either way.
    void Kill(bool complete = false) const;
    /// Same as Kill(true).
    void Complete() const { Kill(true); }
    /// Freezes the tween where it is (its clock stops).
    void Pause() const;
    /// Resumes a paused tween.
    void Play() const;
    /// Seconds played past the delay, loops included (0 while delayed or dead).
    float Elapsed() const;
    /// Seconds of all loops, delay excluded; infinity for endless loops, 0 when dead.
    float Duration() const;

    /// Same tween (dead handles compare by their old identity).
    friend bool operator==(const TweenHandleBase& a, const TweenHandleBase& b) {
        return a.owner_ == b.owner_ && a.tween_ == b.tween_;
    }

protected:
    TweenHandleBase() = default;
    TweenHandleBase(TweenManagerId owner, TweenId tween) : owner_(owner), tween_(tween) {}

    /// The manager, or nullptr once it has been destroyed.
    TweenManager* Owner() const;
    /// Record slot in the manager.
    uint32_t Slot() const { return tween_.index - 1; }

    void SetDelayImpl(float seconds) const;
    void SetEaseImpl(Ease ease, float overshoot) const;
    void SetEaseImpl(const AnimationCurve& curve) const;
    void SetRelativeImpl(bool relative) const;
    void SetLoopsImpl(int loops, LoopType type) const;
    void SetUpdateImpl(bool realTime) const;
    void SetIdImpl(int id) const;
    void SetIdImpl(std::string id) const;
    void SetTargetImpl(ObjectId target) const;
    void OnStartImpl(std::function<void()> callback) const;
    void OnUpdateImpl(std::function<void()> callback) const;
    void OnCompleteImpl(std::function<void()> callback) const;
    void OnKillImpl(std::function<void()> callback) const;

    friend class TweenManager;
    friend class TweenHandle;
    friend class Sequence;

    TweenManagerId owner_;
    TweenId tween_;
};

/// The fluent option setters, returning the concrete handle type so chains
/// keep working on sequences. Options are meant to be set right after
/// creation; changing them mid-flight takes effect from the next frame.
template <class Self>
class TweenOptions : public TweenHandleBase {
public:
    /// Seconds (of the tween's own clock) to wait before it starts and reads its start value.
    Self& SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return Me();
    }
    /// One of the standard eases; `overshoot` only matters for Back eases. Punches ignore eases.
    Self& SetEase(Ease ease, float overshoot = kDefaultOvershoot) {
        SetEaseImpl(ease, overshoot);
        return Me();
    }
    /// A custom ease: the curve maps progress 0..1 to eased progress. The curve is copied.
    Self& SetEase(const AnimationCurve& curve) {
        SetEaseImpl(curve);
        return Me();
    }
    /// The end value becomes start + the given end value (read when the tween starts).
    Self& SetRelative(bool relative = true) {
        SetRelativeImpl(relative);
        return Me();
    }
    /// Plays `loops` times in all; -1 loops forever (treated as 1 inside a Sequence).
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        SetLoopsImpl(loops, type);
        return Me();
    }
    /// With true the tween runs on real time, ignoring the time scale (pause menus, fades).
    Self& SetUpdate(bool realTime) {
        SetUpdateImpl(realTime);
        return Me();
    }
    /// An id to kill groups of tweens by (TweenManager::Kill).
    Self& SetId(int id) {
        SetIdImpl(id);
        return Me();
    }
    /// A string id to kill groups of tweens by; strings longer than 15 characters allocate.
    Self& SetId(std::string id) {
        SetIdImpl(std::move(id));
        return Me();
    }
    /// The object the tween animates: it is dropped silently once that object is destroyed.
    Self& SetTarget(ObjectId target) {
        SetTargetImpl(target);
        return Me();
    }
    /// Runs once when the tween starts (after its delay, after the start value is read).
    Self& OnStart(std::function<void()> callback) {
        OnStartImpl(std::move(callback));
        return Me();
    }
    /// Runs every frame the tween changed its value.
    Self& OnUpdate(std::function<void()> callback) {
        OnUpdateImpl(std::move(callback));
        return Me();
    }
    /// Runs once when the tween reaches the end of its last loop.
    Self& OnComplete(std::function<void()> callback) {
        OnCompleteImpl(std::move(callback));
        return Me();
    }
    /// Runs once when the tween is killed or ends (not when its target was destroyed).
    Self& OnKill(std::function<void()> callback) {
        OnKillImpl(std::move(callback));
        return Me();
    }

protected:
    using TweenHandleBase::TweenHandleBase;

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

/// A weak handle to one tween (or a sequence seen as a plain tween). Cheap to copy.
class TweenHandle : public TweenOptions<TweenHandle> {
public:
    /// An empty handle: every call does nothing.
    TweenHandle() = default;
    /// Views any tween handle (e.g. a Sequence) as a plain one.
    TweenHandle(const TweenHandleBase& other) : TweenOptions(other.owner_, other.tween_) {}

private:
    friend class TweenManager;
    using TweenOptions::TweenOptions;
};

}  // namespace Engine
