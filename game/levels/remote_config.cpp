/*
 * Runs the listed variables' fetch hooks at initialization and again on LevelLoaded; the hub and
 * its event manager must exist before Initialize.
 */
#include "game/levels/remote_config.h"

#include "game/core/main_manager.h"

namespace Corvanta::Managers {

void RemoteConfigGetter::Initialize() {
    MainManager::Instance()->eventManager->Register(
        Events::EventTypes::LevelLoaded, Events::Bind<&RemoteConfigGetter::OnLevelLoaded>(this), false);
    GetVariablesFromRemote();
}

void RemoteConfigGetter::GetVariablesFromRemote() {
    // Empty slots in the list are skipped.
    for (auto& variable : variables)
        if (variable) variable->GetFromRemote();
}

void RemoteConfigGetter::OnLevelLoaded(Events::EventArgs*) {
    GetVariablesFromRemote();
}

}  // namespace Corvanta::Managers
