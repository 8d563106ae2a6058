#pragma once
// An animation controller's parameters and current state, set by game code
// and read by whatever animates the object (a procedural pose, a clip player).

#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace Engine {

/// Named bool, float and trigger parameters plus the state last played.
/// Unknown parameters read as false or 0. Main thread only.
class AnimationParameters : public Component {
public:
    void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool GetBool(std::string_view name) const {
        auto it = bools_.find(std::string(name));
        return it != bools_.end() && it->second;
    }
    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float GetFloat(std::string_view name) const {
        auto it = floats_.find(std::string(name));
        return it == floats_.end() ? 0.0f : it->second;
    }
    /// Sets a trigger; it stays set until a reader consumes it.
    void SetTrigger(std::string_view name) { SetBool(name, true); }
    /// True once per SetTrigger: reading clears it.
    bool ConsumeTrigger(std::string_view name) {
        const bool set = GetBool(name);
        bools_.erase(std::string(name));
        return set;
    }
    void Play(std::string_view state) { state_ = state; }
    const std::string& CurrentState() const { return state_; }

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::string state_;
};

}  // namespace Engine
