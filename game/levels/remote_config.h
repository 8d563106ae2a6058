#pragma once
// Tunable values a remote configuration could override. No remote source
// exists in this game, so every fetch hook keeps the authored value.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/core/event_args.h"

namespace Corvanta::Managers {

class ScriptableVariable {
public:
    virtual ~ScriptableVariable() = default;
    /// The key of the value.
    std::string name;
    /// The fetch hook; does nothing.
    virtual void GetFromRemote() {}
};

class BoolVariable : public ScriptableVariable {
public:
    bool value = false;
};

class FloatVariable : public ScriptableVariable {
public:
    float value = 0.0f;
};

class IntVariable : public ScriptableVariable {
public:
    int32_t value = 0;
};

/// Calls every listed variable's fetch hook when initialized and at every LevelLoaded.
class RemoteConfigGetter : public Engine::Component {
public:
    std::vector<std::shared_ptr<ScriptableVariable>> variables;

    void Initialize();
    void GetVariablesFromRemote();
    void OnLevelLoaded(Events::EventArgs* args);
};

}  // namespace Corvanta::Managers
