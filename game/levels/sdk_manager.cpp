/*
 * Passes failed and completed levels from the game's event bus on to the publisher SDK, taking the
 * level number from saved progress and ignoring the event's arguments.
 */
#include "game/levels/sdk_manager.h"

#include "engine/services/publisher_sdk.h"
#include "engine/storage/key_value_store.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"

namespace Corvanta::Managers {

using Events::EventTypes;

namespace {
// Read before the level progression advances it: the 0-based position of the level that just ended.
int64_t StoredLevel() {
    return LevelProgress::Stored();
}
}  // namespace

void SDKManager::Initialize() {
    // A second pass would register the same handlers again, so one result could be reported twice.
    if (isInitialized) return;
    // The main manager and its event manager must already exist here.
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::LevelStart, Events::Bind<&SDKManager::LogLevelStartEvent>(this), false);
    bus->Register(EventTypes::LevelFail, Events::Bind<&SDKManager::LogLevelFailEvent>(this), false);
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&SDKManager::LogLevelCompleteEvent>(this), false);
    isInitialized = true;
}

void SDKManager::LogLevelStartEvent(Events::EventArgs*) {}

void SDKManager::LogLevelFailEvent(Events::EventArgs*) {
    Engine::System<Engine::PublisherSdk>().LevelFailed(StoredLevel(), {}, "");
}

void SDKManager::LogLevelCompleteEvent(Events::EventArgs*) {
    // After a win at position 4 this sends 4 only if it runs before the progression stores 5.
    Engine::System<Engine::PublisherSdk>().LevelCompleted(StoredLevel(), {}, "");
}

}  // namespace Corvanta::Managers
