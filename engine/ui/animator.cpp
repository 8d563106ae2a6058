#include "engine/ui/animator.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_system.h"

namespace Engine::UI {

void Animator::AddState(const std::string& name, StateAction enter) {
    for (State& state : states_)
        if (state.name == name) {
            state.enter = std::move(enter);
            return;
        }
    states_.push_back(State{name, std::move(enter)});
}

void Animator::AddFrameState(const std::string& name, int frames, float frameSeconds, FrameAction showFrame,
                             bool loop) {
    AddState(name, [frames, frameSeconds, showFrame = std::move(showFrame), loop](GameObject& object) {
        Handle<GameObject> target(&object);
        Sequence sequence = System<TweenSystem>().CreateSequence();
        for (int i = 0; i < frames; ++i)
            sequence.InsertCallback(float(i) * frameSeconds, [target, showFrame, i] {
                if (GameObject* o = target.Get()) showFrame(*o, i);
            });
        sequence.AppendInterval(frameSeconds);
        if (loop) sequence.SetLoops(-1);
        sequence.SetTarget(object.Id());
        return TweenHandle(sequence);
    });
}

void Animator::AddBoolTransition(const std::string& parameter, bool value, const std::string& state) {
    transitions_.push_back(Transition{parameter, value, false, state});
}

void Animator::AddTrigger(const std::string& trigger, const std::string& state) {
    transitions_.push_back(Transition{trigger, false, true, state});
}

void Animator::SetBool(const std::string& parameter, bool value) {
    auto it = std::find_if(bools_.begin(), bools_.end(), [&](const auto& b) { return b.first == parameter; });
    const bool was = it != bools_.end() && it->second;
    if (it == bools_.end())
        bools_.emplace_back(parameter, value);
    else
        it->second = value;
    if (was == value) return;
    for (const Transition& t : transitions_)
        if (!t.trigger && t.parameter == parameter && t.value == value) {
            Play(t.state);
            return;
        }
}

bool Animator::GetBool(const std::string& parameter) const {
    for (const auto& b : bools_)
        if (b.first == parameter) return b.second;
    return false;
}

void Animator::SetTrigger(const std::string& trigger) {
    for (const Transition& t : transitions_)
        if (t.trigger && t.parameter == trigger) {
            Play(t.state);
            return;
        }
}

void Animator::Play(const std::string& name) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; });
    if (it == states_.end()) {
        Application::Current().Log().Info("Animator on '" + GetGameObject().Name() + "': no state '" + name +
                                          "'");
        return;
    }
    running_.Kill();
    running_ = TweenHandle();
    current_ = name;
    // The action may add states; copy it before calling.
    const StateAction enter = it->enter;
    if (!enter) return;
    running_ = enter(GetGameObject());
    if (running_.IsActive()) running_.SetUpdate(useRealTime);
}

}  // namespace Engine::UI
