#pragma once
// Base of level components: set up in ascending priority after each level load.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace Corvanta::Managers::Game {

class HXBehaviour : public Engine::Component {
public:
    /// Lower values are initialized first (0 when not set in scene data).
    int32_t priorityLevel = 0;

    /// The load-complete hook; registers bus handlers and sets the component up for the level.
    virtual void OnSceneLoadComplete() = 0;

    /// Collects every HXBehaviour in all loaded scenes (inactive ones too), sorts
    /// them by priority and runs their hooks one after another.
    static void Initialize();
    static void setLog(bool logOn);
    /// The components collected by the last Initialize(), in initialization order.
    static const std::vector<Engine::Handle<HXBehaviour>>& SceneMonos();
    static bool LoggingOn();
};

/// Orders HXBehaviours by priorityLevel.
struct PriorityComparer {
    int Compare(const HXBehaviour& x, const HXBehaviour& y) const {
        return x.priorityLevel > y.priorityLevel ? 1 : (x.priorityLevel < y.priorityLevel ? -1 : 0);
    }
};

}  // namespace Corvanta::Managers::Game
