#pragma once
// The level events the bot and the state probe follow (a level starting, its
// scene loaded, won, lost), registered and unregistered in one place so the
// two lists cannot drift apart.

#include <utility>

#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_types.h"

namespace Socketfall {

/// Registers `receiver`'s OnLevelStart, OnLoadSceneFinish, OnLevelSuccess and
/// OnLevelFail, or with `follow` false unregisters them.
template <class T>
void FollowLevelEvents(Corvanta::Managers::Events::EventManager& bus, T* receiver, bool follow) {
    namespace Events = Corvanta::Managers::Events;
    using Events::EventTypes;
    const auto handlers = {
        std::pair{EventTypes::LevelStart, Events::Bind<&T::OnLevelStart>(receiver)},
        std::pair{EventTypes::LoadSceneFinish, Events::Bind<&T::OnLoadSceneFinish>(receiver)},
        std::pair{EventTypes::LevelSuccess, Events::Bind<&T::OnLevelSuccess>(receiver)},
        std::pair{EventTypes::LevelFail, Events::Bind<&T::OnLevelFail>(receiver)},
    };
    for (const auto& [type, handler] : handlers) {
        if (follow)
            bus.Register(type, handler, false);
        else
            bus.Unregister(type, handler);
    }
}

}  // namespace Socketfall
