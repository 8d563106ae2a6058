#include "game/scenes/game_scenes.h"

#include "game/audio/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/game_manager.h"
#include "game/levels/sdk_manager.h"
#include "game/pool/pooling_manager.h"
#include "game/ui/menu_manager.h"

namespace Socketfall {

using namespace Corvanta::Managers;

namespace {

void BuildManagerScene(Engine::Scene& scene, GameAssets& assets, StartPath start) {
    Engine::GameObject& managers = scene.CreateObject("Managers");
    auto& hub = managers.AddComponent<MainManager>();
    hub.initializeOnSdkReady = start == StartPath::ManagerScene;
    hub.editorGameSettings = &assets.settings;
    hub.currencyManager = &assets.currencyManager;
    hub.settingsManager = &assets.settingsManager;
    hub.assetManager = &assets.assetManager;
    hub.shopManager = &assets.shopManager;
    hub.gameManager = &managers.AddChild("GameManager").AddComponent<GameManager>();
    hub.sdkManager = &managers.AddChild("SDKManager").AddComponent<SDKManager>();
    hub.poolingManager = &managers.AddChild("PoolingManager").AddComponent<PoolingManager>();
    hub.audioManager = &managers.AddChild("AudioManager").AddComponent<Audio::AudioManager>();
    hub.inputManager = &managers.AddChild("InputManager").AddComponent<InputManager>();
    hub.currencyDropManager = &managers.AddChild("CurrencyDropManager").AddComponent<CurrencyDropManager>();

    Engine::GameObject& canvas = scene.CreateObject("Canvas");
    auto& menu = canvas.AddComponent<Menu::MenuManager>();
    Engine::GameObject& gamePanel = canvas.AddChild("GamePanel");
    menu.gamePanel.TimeOut = &gamePanel.AddChild("TimeOut");
}

}  // namespace

std::shared_ptr<GameAssets> RegisterGameScenes(Engine::SceneManager& scenes, std::shared_ptr<const GameConfig> config,
                                               StartPath start) {
    auto assets = std::make_shared<GameAssets>();
    assets->settings = config->settings;
    assets->currencyManager.currencies = config->currencies;
    assets->assetManager.spriteData = config->assets.spriteData;
    assets->assetManager.prefabData = config->assets.prefabData;
    assets->assetManager.materialData = config->assets.materialData;
    assets->assetManager.textureData = config->assets.textureData;
    assets->levelManager = config->catalogue;

    scenes.Register("ManagerScene", config->catalogue.managerScene.scenePath,
                    [assets, start](Engine::Scene& scene) { BuildManagerScene(scene, *assets, start); });
    scenes.Register("LevelLoaderScene", "Scenes/LevelLoaderScene.scene", [assets](Engine::Scene& scene) {
        scene.CreateObject("LevelLoader").AddComponent<Scene::LevelLoader>().levelManager = &assets->levelManager;
    });
    scenes.Register("EmptyScene", "Scenes/EmptyScene.scene", [](Engine::Scene& scene) {
        scene.CreateObject("SceneUnloader").AddComponent<Scene::SceneUnloader>();
    });
    const std::string& shared = config->catalogue.prefabLevelScene.scenePath;
    scenes.Register(LevelManager::NameFromPath(shared), shared, [](Engine::Scene&) {});
    if (config->catalogue.levelType == LevelTypes::Scene) {
        for (size_t i = 0; i < config->levels.size(); ++i) {
            auto level = config->levels[i];
            scenes.Register(LevelManager::NameFromPath(level->file), level->file,
                            [level](Engine::Scene& scene) { scene.Adopt(BuildLevelObject(*level)); });
        }
    }
    return assets;
}

void StartGame(Engine::SceneManager& scenes, StartPath start) {
    scenes.LoadScene(start == StartPath::ManagerScene ? "ManagerScene" : "EmptyScene", Engine::LoadSceneMode::Single);
}

}  // namespace Socketfall
