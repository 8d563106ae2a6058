#include "game/input/input_manager.h"

namespace Corvanta::Managers {

void InputManager::Initialize() {}

}  // namespace Corvanta::Managers
