#include "game/pool/pooling_manager.h"

namespace Corvanta::Managers {

void PoolingManager::Initialize() {}

}  // namespace Corvanta::Managers
