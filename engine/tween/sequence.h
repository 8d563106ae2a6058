#pragma once
// A timeline of tweens and callbacks played as one tween.

#include <functional>

#include "engine/tween/tween_handle.h"

namespace Engine {

/// A weak handle to a sequence. The sequence takes over the tweens added to
/// it: they no longer run on their own, and it drives them along its own
/// timeline (their delays count as time in it; their update mode is the
/// sequence's). A child starts — reading its start value — when the timeline
/// reaches it, so chained moves of the same property follow each other.
/// Build it right after creation: once it has started, additions are ignored.
/// Its eases are ignored: the timeline always runs linearly.
class Sequence : public TweenOptions<Sequence> {
public:
    /// An empty handle: every call does nothing.
    Sequence() = default;

    /// Adds `tween` at the current end of the timeline.
    Sequence& Append(const TweenHandleBase& tween);
    /// Adds `tween` starting together with the previously appended/inserted one.
    Sequence& Join(const TweenHandleBase& tween);
    /// Adds `tween` starting at `atSeconds` from the start of the timeline.
    Sequence& Insert(float atSeconds, const TweenHandleBase& tween);
    /// Lengthens the timeline by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    /// Runs `callback` when the timeline reaches its current end.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Runs `callback` when the timeline reaches `atSeconds`.
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    friend class TweenManager;
    using TweenOptions::TweenOptions;
};

}  // namespace Engine
