#include "game/ui/menu_manager.h"

#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"

namespace Corvanta::Managers::Menu {

using Events::EventTypes;

void MenuManager::Initialize() {
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::LevelStart, Events::Bind<&MenuManager::LevelStart>(this), false);
    bus->Register(EventTypes::LevelFail, Events::Bind<&MenuManager::LevelFail>(this), false);
}

void MenuManager::LevelStart(Events::EventArgs*) { gamestate = true; }

// A win leaves gamestate alone: plugs stay draggable until the next level.
void MenuManager::LevelFail(Events::EventArgs*) { gamestate = false; }

}  // namespace Corvanta::Managers::Menu
