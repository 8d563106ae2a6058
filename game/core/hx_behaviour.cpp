#include "game/core/hx_behaviour.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "game/core/type_name.h"

namespace Corvanta::Managers::Game {

namespace {
struct HXState {
    std::vector<Engine::Handle<HXBehaviour>> sceneMonos;
    bool loggingOn = false;
};
HXState& State() {
    return Engine::Application::Current().Statics<HXState>();
}

std::string ClassName(const HXBehaviour& component) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(component).name();
    std::free(demangled);
    return name;
}
}  // namespace

void HXBehaviour::Initialize() {
    auto& app = Engine::Application::Current();
    std::vector<HXBehaviour*> found = app.Scenes().FindObjectsOfType<HXBehaviour>(true);
    const PriorityComparer comparer;
    std::sort(found.begin(), found.end(),
              [&](const HXBehaviour* a, const HXBehaviour* b) { return comparer.Compare(*a, *b) < 0; });
    HXState& state = State();
    state.sceneMonos.assign(found.begin(), found.end());
    // Iterate over a copy: a hook may start another level load that collects again.
    const auto monos = state.sceneMonos;
    for (const auto& handle : monos) {
        HXBehaviour* component = handle.Get();
        if (!component) continue;
        if (state.loggingOn)
            app.Log().Info("Initializing :... " + component->GetGameObject().Name() + " (" +
                           ClassName(*component) + ")" +
                           "-Priority:" + std::to_string(component->priorityLevel));
        component->OnSceneLoadComplete();
    }
}

void HXBehaviour::setLog(bool logOn) {
    State().loggingOn = logOn;
}

const std::vector<Engine::Handle<HXBehaviour>>& HXBehaviour::SceneMonos() {
    return State().sceneMonos;
}

bool HXBehaviour::LoggingOn() {
    return State().loggingOn;
}

}  // namespace Corvanta::Managers::Game
