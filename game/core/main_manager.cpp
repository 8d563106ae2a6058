#include "game/core/main_manager.h"

#include "engine/core/application.h"
#include "engine/services/publisher_sdk.h"
#include "game/audio/audio_manager.h"
#include "game/core/asset_manager.h"
#include "game/economy/currency_manager.h"
#include "game/economy/settings_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/game_manager.h"
#include "game/levels/sdk_manager.h"
#include "game/pool/pooling_manager.h"
#include "game/ui/menu_manager.h"

namespace Corvanta::Managers {

namespace {
// Where a missing manager reference is found out: at start-up, naming the field,
// rather than as a crash somewhere in the first level.
template <class T>
T& Required(T* manager, const char* field) {
    if (!manager)
        throw std::logic_error(
            std::string("MainManager: '") + field +
            "' is not set in the manager scene; every manager the hub starts must be wired");
    return *manager;
}
}  // namespace

MainManager::MainManager() : remoteConfigManager(std::make_unique<RemoteConfigManager>()) {}

MainManager::~MainManager() = default;

void MainManager::Awake() {
    auto& sdk = Engine::PublisherSdk::Current();
    Engine::Handle<MainManager> self(this);
    sdk.AddReadyListener([self] {
        if (MainManager* hub = self.Get()) hub->OnVantrelReady();
    });
    sdk.Initialize();
    auto& time = Engine::Application::Current().GetTime();
    time.targetFrameRate = 60;
    time.vSyncCount = 0;
}

void MainManager::OnVantrelReady() {
    if (initializeOnSdkReady) Initialize();
}

void MainManager::Initialize() {
    auto& scenes = Engine::Application::Current().Scenes();
    Required(assetManager, "assetManager").Initialize();
    eventManager = std::make_unique<Events::EventManager>();
    eventManager->Initialize();
    menuManager = scenes.FindObjectOfType<Menu::MenuManager>();
    Required(currencyManager, "currencyManager").Initialize();
    Required(settingsManager, "settingsManager").Initialize();
    Required(menuManager, "menuManager (a MenuManager in the loaded scenes)").Initialize();
    Required(sdkManager, "sdkManager").Initialize();
    Required(poolingManager, "poolingManager").Initialize();
    Required(audioManager, "audioManager").Initialize();
    Required(gameManager, "gameManager").Initialize();
    Required(inputManager, "inputManager").Initialize();
    initialized_ = true;
    scenes.LoadScene("LevelLoaderScene", Engine::LoadSceneMode::Additive);
}

void MainManager::UnloadScene(std::string sceneName) {
    StartRoutine(UnloadRoutine(std::move(sceneName)));
}

Engine::Routine MainManager::UnloadRoutine(std::string sceneName) {
    co_await Engine::Seconds(1.0f);
    Engine::Application::Current().Scenes().UnloadScene(sceneName);
}

}  // namespace Corvanta::Managers
