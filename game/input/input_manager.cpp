#include "game/input/input_manager.h"

#include "game/input/input_control.h"

namespace Corvanta::Managers {

void InputManager::Initialize() {
    if (!controlSystem) return;
    controlSystem->Initialize();
    controlSystem->SetInput(true);
}

}  // namespace Corvanta::Managers
