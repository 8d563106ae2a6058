/*
 * Turns the loaded configuration into registered scenes and starts the first one.
 * RegisterGameScenes fills one GameAssets object and gives the scene manager a builder per scene;
 * a builder runs later, when its scene is loaded, and creates the objects in code. The builders
 * for the manager and loader scenes hand out addresses inside that shared GameAssets, so their
 * lambdas hold it by shared pointer. Registration must come before StartGame, which loads by name,
 * and both calls need the same StartPath.
 */
#include "game/scenes/game_scenes.h"

#include "engine/render/camera.h"
#include "engine/scene/camera_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particle_effect.h"
#include "game/audio/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/hammer.h"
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
#include "game/scenes/ui_screens.h"
#include "game/ui/menu_manager.h"

namespace Socketfall {

using namespace Corvanta::Managers;

namespace {

// The one camera of the game, framing every level's stack for a portrait phone.
void BuildCamera(Engine::Scene& scene) {
    Engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
    // This local camera only converts the position and target pair into a rotation, since the
    // scene object's transform takes a position and a rotation. Both must use the same position,
    // or the view would no longer point at the target.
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

// Wires the hub to the run's data and to freshly created manager components. The hub receives
// addresses inside `assets`, so `assets` must outlive the scene. No menu manager is set here:
// StartManagers looks it up in the loaded scenes, which is why the canvas has to be part of a
// loaded scene by then.
void BuildManagerScene(Engine::Scene& scene, GameAssets& assets, const GameConfig& config, StartPath start) {
    Engine::GameObject& managers = scene.CreateObject("Managers");
    auto& hub = managers.AddComponent<MainManager>();
    hub.startManagers = &StartManagers;
    // True only when the run begins in the manager scene. On the EmptyScene path the SceneUnloader
    // starts the hub, and leaving this true as well would give it a second trigger.
    hub.initializeOnSdkReady = start == StartPath::ManagerScene;
    hub.dailyDate = config.dailyAtStart;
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
    // The pool gets a child object of its own as parent, which keeps pooled objects apart from the
    // manager's object.
    hub.poolingManager->poolParent = &poolObject.AddChild("Pool");
    auto& audio = managers.AddChild("AudioManager").AddComponent<Audio::AudioManager>();
    audio.scriptableAudio = &assets.scriptableAudio;
    audio.soundMixerGroup = config.soundMixerGroup;
    audio.musicMixerGroup = config.musicMixerGroup;
    hub.audioManager = &audio;
    hub.inputManager = &managers.AddChild("InputManager").AddComponent<InputManager>();
    hub.currencyDropManager = &managers.AddChild("CurrencyDropManager").AddComponent<CurrencyDropManager>();

    BuildCamera(scene);
    AddBackdrop(scene, config);
    // The UI is created last, so it draws over everything of the scene.
    Ui::BuildCanvas(scene, config.boosters).GetComponent<Menu::MenuManager>()->debugKeys = config.debugKeys;
}

}  // namespace

std::shared_ptr<GameAssets> RegisterGameScenes(Engine::SceneManager& scenes,
                                               const std::shared_ptr<const GameConfig>& config,
                                               StartPath start) {
    auto assets = std::make_shared<GameAssets>();
    assets->settings = config->settings;
    assets->currencyManager.currencies = config->currencies;
    // The four authored lists are copied one by one, so any other member of the run's asset
    // manager keeps its default.
    assets->assetManager.spriteData = config->assets.spriteData;
    assets->assetManager.prefabData = config->assets.prefabData;
    assets->assetManager.materialData = config->assets.materialData;
    assets->assetManager.textureData = config->assets.textureData;
    assets->levelManager = config->catalogue;
    assets->scriptableAudio = config->sounds;
    // A configuration made in code rather than read from a data folder has no pool rows.
    if (!config->dataDir.empty()) assets->pooling = Pool::LoadPoolData(config->dataDir);
    // The pool's hammer row gets the playing hammer, which the gameplay folder builds.
    for (auto& row : assets->pooling.poolObjects)
        if (row.objectPrefab && row.objectPrefab->name == "Hammer")
            row.objectPrefab = Boosters::HammerTemplate();

    // The name is fixed because StartGame loads it literally, while the path comes from the
    // catalogue.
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
    // The shared level scene has an empty builder: it exists so that it can be loaded by name, and
    // it starts without objects.
    const std::string& shared = config->catalogue.prefabLevelScene.scenePath;
    scenes.Register(LevelManager::NameFromPath(shared), shared, [](Engine::Scene&) {});
    if (config->catalogue.levelType == LevelTypes::Scene) {
        for (size_t i = 0; i < config->levels.size(); ++i) {
            // The scene's name is derived from the level's file path, so two files that reduce to
            // the same name would ask for the same scene name.
            const std::string& file = config->levels.File(i);
            scenes.Register(LevelManager::NameFromPath(file), file,
                            [level = config->levels.One(i)](Engine::Scene& scene) {
                                // The captured shelf holds just entry i, hence index 0 whatever i
                                // was: for i = 7 the lambda keeps One(7) and reads level[0]. The
                                // element is accessed here, when the scene is built, and not
                                // during registration.
                                scene.Adopt(BuildLevelObject(*level[0]));
                            });
        }
    }
    return assets;
}

// `start` must equal the value given to RegisterGameScenes, because initializeOnSdkReady was fixed
// there. Loading ManagerScene after registering for EmptyScene would leave the hub not waiting for
// the SDK, with no SceneUnloader to start it.
void StartGame(Engine::SceneManager& scenes, StartPath start) {
    scenes.LoadScene(start == StartPath::ManagerScene ? "ManagerScene" : "EmptyScene",
                     Engine::LoadSceneMode::Single);
}

}  // namespace Socketfall
