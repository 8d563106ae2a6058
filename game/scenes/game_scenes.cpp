#include "game/scenes/game_scenes.h"

#include "engine/render/camera.h"
#include "engine/scene/camera_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particle_effect.h"
#include "game/audio/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/level_builder.h"
#include "game/gameplay/time_controller.h"
#include "game/input/input_manager.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_layout.h"
#include "game/levels/sdk_manager.h"
#include "game/pool/pool_config.h"
#include "game/pool/pooling_manager.h"
#include "game/scenes/backdrop.h"
#include "game/scenes/manager_startup.h"
#include "game/ui/menu_manager.h"

namespace Socketfall {

using namespace Corvanta::Managers;

namespace {

// The one camera of the game, framing every level's stack for a portrait phone.
void BuildCamera(Engine::Scene& scene) {
    Engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
    Engine::Camera view;
    view.SetPosition(LevelLayout::kCameraPosition);
    view.LookAt(LevelLayout::kCameraTarget);
    cameraObject.GetTransform().SetPosition(LevelLayout::kCameraPosition);
    cameraObject.GetTransform().SetRotation(view.Rotation());
    auto& camera = cameraObject.AddComponent<Engine::CameraComponent>();
    camera.fieldOfView = LevelLayout::kCameraFieldOfView;
    camera.nearClip = 0.5f;
    camera.farClip = 60.0f;
}

// The countdown at the top of the HUD, with its freeze slider (hidden until a
// freeze) and freeze sparkle.
Engine::GameObject& BuildCountdown(Engine::GameObject& gamePanel) {
    Engine::GameObject& timeOut = gamePanel.AddChild("TimeOut");
    // A pill at the top of the screen, below the safe area's edge.
    auto& pill = timeOut.AddComponent<Engine::UI::RectTransform>();
    pill.anchor = {0.5f, 1.0f};
    pill.pivot = {0.5f, 1.0f};
    pill.anchoredPosition = {0.0f, -36.0f};
    pill.size = {200.0f, 72.0f};
    auto& background = timeOut.AddComponent<Engine::UI::Image>();
    background.color = {1.0f, 1.0f, 1.0f, 0.92f};
    background.cornerRadius = 36.0f;
    background.shadow = true;
    Engine::GameObject& textObject = timeOut.AddChild("CountdownText");
    auto& textRect = textObject.AddComponent<Engine::UI::RectTransform>();
    textRect.anchor = {0.5f, 0.5f};
    textRect.size = {200.0f, 72.0f};
    auto& text = textObject.AddComponent<Engine::UI::Text>();
    text.color = {0.36f, 0.25f, 0.62f, 1.0f};
    text.fontSize = 44.0f;
    Engine::GameObject& sliderObject = timeOut.AddChild("FreezeSlider");
    auto& sliderRect = sliderObject.AddComponent<Engine::UI::RectTransform>();
    sliderRect.anchor = {0.5f, 0.0f};
    sliderRect.pivot = {0.5f, 1.0f};
    sliderRect.anchoredPosition = {0.0f, -10.0f};
    sliderRect.size = {180.0f, 14.0f};
    auto& slider = sliderObject.AddComponent<Engine::UI::Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = TimeController::kFreezeLength;
    sliderObject.SetActive(false);
    auto& fx = timeOut.AddChild("FreezeFX").AddComponent<Engine::UI::UIParticleEffect>();
    auto& countdown = timeOut.AddComponent<TimeController>();
    countdown.countdownText = &text;
    countdown.freezeSlider = &slider;
    countdown.FreezeFX = &fx;
    return timeOut;
}

void BuildManagerScene(Engine::Scene& scene, GameAssets& assets, const GameConfig& config, StartPath start) {
    Engine::GameObject& managers = scene.CreateObject("Managers");
    auto& hub = managers.AddComponent<MainManager>();
    hub.startManagers = &StartManagers;
    hub.initializeOnSdkReady = start == StartPath::ManagerScene;
    hub.editorGameSettings = &assets.settings;
    hub.currencyManager = &assets.currencyManager;
    hub.settingsManager = &assets.settingsManager;
    hub.assetManager = &assets.assetManager;
    hub.shopManager = &assets.shopManager;
    hub.gameManager = &managers.AddChild("GameManager").AddComponent<GameManager>();
    hub.sdkManager = &managers.AddChild("SDKManager").AddComponent<SDKManager>();
    Engine::GameObject& poolObject = managers.AddChild("PoolingManager");
    hub.poolingManager = &poolObject.AddComponent<PoolingManager>();
    hub.poolingManager->poolingData = &assets.pooling;
    hub.poolingManager->poolParent = &poolObject.AddChild("Pool");
    auto& audio = managers.AddChild("AudioManager").AddComponent<Audio::AudioManager>();
    audio.scriptableAudio = &assets.scriptableAudio;
    audio.soundMixerGroup = config.soundMixerGroup;
    audio.musicMixerGroup = config.musicMixerGroup;
    hub.audioManager = &audio;
    hub.inputManager = &managers.AddChild("InputManager").AddComponent<InputManager>();
    hub.currencyDropManager = &managers.AddChild("CurrencyDropManager").AddComponent<CurrencyDropManager>();

    Engine::GameObject& canvas = scene.CreateObject("Canvas");
    auto& menu = canvas.AddComponent<Menu::MenuManager>();
    Engine::GameObject& gamePanel = canvas.AddChild("GamePanel");
    menu.gamePanel.TimeOut = &BuildCountdown(gamePanel);
    BuildCamera(scene);
    AddBackdrop(scene, config);
}

}  // namespace

std::shared_ptr<GameAssets> RegisterGameScenes(Engine::SceneManager& scenes,
                                               std::shared_ptr<const GameConfig> config, StartPath start) {
    auto assets = std::make_shared<GameAssets>();
    assets->settings = config->settings;
    assets->currencyManager.currencies = config->currencies;
    assets->assetManager.spriteData = config->assets.spriteData;
    assets->assetManager.prefabData = config->assets.prefabData;
    assets->assetManager.materialData = config->assets.materialData;
    assets->assetManager.textureData = config->assets.textureData;
    assets->levelManager = config->catalogue;
    assets->scriptableAudio = config->sounds;
    // A configuration made in code rather than read from a data folder has no pool rows.
    if (!config->dataDir.empty()) assets->pooling = Pool::LoadPoolData(config->dataDir);

    scenes.Register(
        "ManagerScene", config->catalogue.managerScene.scenePath,
        [assets, config, start](Engine::Scene& scene) { BuildManagerScene(scene, *assets, *config, start); });
    scenes.Register("LevelLoaderScene", "Scenes/LevelLoaderScene.scene", [assets](Engine::Scene& scene) {
        scene.CreateObject("LevelLoader").AddComponent<Scene::LevelLoader>().levelManager =
            &assets->levelManager;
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
    scenes.LoadScene(start == StartPath::ManagerScene ? "ManagerScene" : "EmptyScene",
                     Engine::LoadSceneMode::Single);
}

}  // namespace Socketfall
