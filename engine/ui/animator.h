#pragma once
// A small animation controller: named states that start tweens or frame
// sequences, chosen by named bool and trigger parameters.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"

namespace Engine::UI {

/// Put it on the object it animates and describe its states once, where the
/// object is built:
///
///     auto& anim = panel.AddComponent<Animator>();
///     anim.AddState("Open", [](GameObject& o) { return TweenScale(Tweens(), o.GetTransform(), ...); });
///     anim.AddState("Idle", nullptr);
///     anim.AddBoolTransition("OpenFreeze", true, "Open");
///     anim.AddTrigger("Hit", "Strike");
///
/// Entering a state kills the tween the previous state started (without
/// completing it), then runs the state's action; the tween it returns is made
/// to run in real time when `useRealTime` is set (UI that must move while the
/// game is paused) and is owned by the animator from then on. Parameters that
/// no transition uses are kept and ignored, like an authored controller's.
/// Main thread only. Tweens are targeted at the object, so destroying it drops them.
class Animator : public Component {
public:
    /// Starts a state's motion on the animator's object; may return an empty handle.
    using StateAction = std::function<TweenHandle(GameObject&)>;
    /// Shows frame `index` (0 .. frames-1) of a frame sequence.
    using FrameAction = std::function<void(GameObject&, int index)>;

    /// Tweens of every state run on the real (unscaled) clock.
    bool useRealTime = true;

    /// Adds (or replaces) a state. `enter` may be empty: the state only stops the previous one.
    void AddState(const std::string& name, StateAction enter);
    /// A state that shows `frames` frames, `frameSeconds` apart, the first at
    /// once; with `loop` it starts over after the last.
    void AddFrameState(const std::string& name, int frames, float frameSeconds, FrameAction showFrame,
                       bool loop = false);
    /// When the bool `parameter` is set to `value` (changing it), the animator enters `state`.
    void AddBoolTransition(const std::string& parameter, bool value, const std::string& state);
    /// When the trigger is set, the animator enters `state` (again, if it is there already).
    void AddTrigger(const std::string& trigger, const std::string& state);

    void SetBool(const std::string& parameter, bool value);
    /// False for a parameter never set.
    bool GetBool(const std::string& parameter) const;
    void SetTrigger(const std::string& trigger);
    /// Enters `state` from its beginning; unknown names are ignored (and logged once per call).
    void Play(const std::string& state);
    /// The state last entered ("" before any).
    const std::string& CurrentState() const { return current_; }
    /// The tween of the current state (empty when it has none or it has ended).
    const TweenHandle& Running() const { return running_; }

private:
    struct State {
        std::string name;
        StateAction enter;
    };
    struct Transition {
        std::string parameter;
        bool value = false;
        bool trigger = false;
        std::string state;
    };
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<std::pair<std::string, bool>> bools_;
    std::string current_;
    TweenHandle running_;
};

}  // namespace Engine::UI
