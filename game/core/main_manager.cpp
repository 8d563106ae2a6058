#include "game/core/main_manager.h"

#include "engine/core/application.h"
#include "engine/services/publisher_sdk.h"
#include "game/core/asset_manager.h"

namespace Corvanta::Managers {

MainManager::MainManager() : remoteConfigManager(std::make_unique<RemoteConfigManager>()) {}

MainManager::~MainManager() = default;

MainManager* MainManager::Find(Engine::Application& app) {
    return app.Scenes().FindObjectOfType<MainManager>();
}

MainManager* MainManager::Find() {
    Engine::Application* app = Engine::Application::CurrentOrNull();
    return app ? Find(*app) : nullptr;
}

void MainManager::Awake() {
    auto& sdk = Engine::System<Engine::PublisherSdk>();
    Engine::Handle<MainManager> self(this);
    sdk.AddReadyListener([self] {
        if (MainManager* hub = self.Get()) hub->OnVantrelReady();
    });
    sdk.Initialize();
    auto& time = Engine::Application::Current().Time();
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
    if (!startManagers)
        throw std::logic_error(
            "MainManager: no start-up sequence is set; the builder of the manager scene must set "
            "startManagers");
    startManagers(*this);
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
