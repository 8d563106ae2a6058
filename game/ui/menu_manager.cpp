#include "game/ui/menu_manager.h"

namespace Corvanta::Managers::Menu {

void MenuManager::Initialize() {}

}  // namespace Corvanta::Managers::Menu
