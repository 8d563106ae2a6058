#include "game/scenes/manager_startup.h"

#include "engine/core/application.h"
#include "game/audio/audio_manager.h"
#include "game/economy/currency_manager.h"
#include "game/economy/settings_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/game_manager.h"
#include "game/levels/sdk_manager.h"
#include "game/pool/pooling_manager.h"
#include "game/ui/menu_manager.h"

namespace Socketfall {

void StartManagers(Corvanta::Managers::MainManager& hub) {
    using Corvanta::Managers::MainManager;
    hub.menuManager =
        Engine::Application::Current().Scenes().FindObjectOfType<Corvanta::Managers::Menu::MenuManager>();
    MainManager::Required(hub.currencyManager, "currencyManager").Initialize();
    auto& settings = MainManager::Required(hub.settingsManager, "settingsManager");
    settings.Initialize();
    MainManager::Required(hub.menuManager, "menuManager (a MenuManager in the loaded scenes)").Initialize();
    MainManager::Required(hub.sdkManager, "sdkManager").Initialize();
    MainManager::Required(hub.poolingManager, "poolingManager").Initialize();
    // The mixer starts from the switches the settings have just read.
    MainManager::Required(hub.audioManager, "audioManager").Initialize(settings.SoundFx(), settings.Music());
    MainManager::Required(hub.gameManager, "gameManager").Initialize();
    MainManager::Required(hub.inputManager, "inputManager").Initialize();
}

}  // namespace Socketfall
