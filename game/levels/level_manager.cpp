#include "game/levels/level_manager.h"

#include "engine/core/application.h"
#include "engine/storage/key_value_store.h"

#include <variant>
#include "game/core/event_args.h"
#include "game/core/event_runner.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"

namespace Corvanta::Utility {

void SceneLoader::OnEnable() {
    if (done_ || sceneNames.empty()) return;
    done_ = true;
    auto& app = Engine::Application::Current();
    const auto n = static_cast<int32_t>(sceneNames.size());
    size_t index = 0;
    if (Managers::LevelProgress::IsStored(app.Store()))
        index = static_cast<size_t>(((Managers::LevelProgress::Stored(app.Store()) % n) + n) % n);
    app.Scenes().LoadScene(sceneNames[index], Engine::LoadSceneMode::Single);
}

}  // namespace Corvanta::Utility

namespace Corvanta::Managers {

namespace {
Engine::Application& App() {
    return Engine::Application::Current();
}
// A stored "Level" is never negative in play, but a hand-edited save may hold
// one; a floor modulo keeps the index inside the list instead of crashing.
int32_t FloorMod(int32_t a, int32_t n) {
    return ((a % n) + n) % n;
}
}  // namespace

int32_t LevelManager::CatalogueLength() const {
    switch (levelType) {
        case LevelTypes::Scene:
            return static_cast<int32_t>(scenes.size());
        case LevelTypes::Prefab:
            return static_cast<int32_t>(levelPrefabs.size());
        case LevelTypes::None:
            return 0;
    }
    return 0;
}

void LevelManager::Initialize() {
    // A daily level stands outside the progression: its load reads and writes none of its keys.
    if (!DailyRequested()) ReadProgression();
    LoadLevel();
}

bool LevelManager::DailyRequested() const {
    const MainManager* hub = MainManager::Instance();
    return levelType == LevelTypes::Prefab && dailyLevel && hub && !hub->dailyDate.empty();
}

void LevelManager::ReadProgression() {
    auto& store = App().Store();
    levelId = LevelProgress::Stored(store);
    const int32_t c = CatalogueLength();
    if (store.HasKey("LevelList")) {
        std::string error;
        Scene::LevelList parsed;
        bool ok = std::holds_alternative<std::string>(*store.Find("LevelList"));
        if (!ok) error = "it is not a string";
        if (ok) ok = Scene::LevelList::FromJson(store.GetString("LevelList"), parsed, error);
        const bool playable = levelType == LevelTypes::Scene || levelType == LevelTypes::Prefab;
        if (ok && playable) error = parsed.Problem(c);
        // A sound list written for a catalogue of another length is an update, not damage:
        // it is rebuilt below without a word while the player is inside the catalogue.
        const bool otherLength = static_cast<int32_t>(parsed.levels.size()) != c;
        if (!error.empty()) {
            // One rule for every kind of damage: keep the old value aside, rebuild, say so once.
            const Engine::StoredValue old = *store.Find("LevelList");
            store.Set("LevelList.damaged", old);
            App().Log().Warning("stored \"LevelList\" is damaged (" + error +
                                "); its old value is kept aside as \"LevelList.damaged\" and the natural "
                                "order is rebuilt as at a first start");
            CreateLevelList();
        } else {
            levelList = std::move(parsed);
            if (playable && otherLength && levelId < c) CreateLevelList();
        }
    } else {
        App().Log().Info("Create level List");
        CreateLevelList();
    }
}

void LevelManager::CreateLevelList() {
    levelList.levels.clear();
    const int32_t c = (levelType == LevelTypes::None) ? 0 : CatalogueLength();
    for (int32_t i = 0; i < c; ++i) levelList.levels.push_back(i);
    App().Store().SetString("LevelList", levelList.ToJson());
}

std::string LevelManager::NameFromPath(const std::string& buildPath) {
    const auto slash = buildPath.find_last_of('/');
    std::string rest = slash == std::string::npos ? buildPath : buildPath.substr(slash + 1);
    const auto dot = rest.find_last_of('.');
    return dot == std::string::npos ? rest : rest.substr(0, dot);
}

int32_t LevelManager::ChosenIndex() const {
    const auto n = static_cast<int32_t>(levelList.levels.size());
    const int32_t c = CatalogueLength();
    if (n == 0 || c == 0)
        throw std::logic_error("level catalogue: no level to load (catalogue holds " + std::to_string(c) +
                               " levels, the play order " + std::to_string(n) + ")");
    return FloorMod(levelList.levels[static_cast<size_t>(FloorMod(levelId, n))], c);
}

void LevelManager::LoadLevel() {
    levelLoader = App().Scenes().FindObjectOfType<Scene::LevelLoader>();
    Scene::LevelLoader* loader = levelLoader.Get();
    if (!loader)
        throw std::logic_error("LevelManager::LoadLevel: no active LevelLoader in the loaded scenes");
    // Two level ends in quick succession: the level of the first may still be
    // streaming in. Loading another beside it would leave two level scenes, so
    // this load waits for it to land and then replaces it.
    if (loading_)
        reloadWhenLanded_ = true;
    else
        StartLevelLoad();
    loader->UnloadLevel();
}

void LevelManager::StartLevelLoad() {
    auto& scenesApi = App().Scenes();
    MainManager* hub = MainManager::Instance();

    Utility::SceneReference toLoad;
    std::function<void()> completion;
    if (levelType == LevelTypes::Scene) {
        if (!hub->lastLoadedScene.empty()) scenesApi.UnloadSceneAsync(hub->lastLoadedScene);
        const int32_t i = ChosenIndex();
        hub->lastLoadedScene = scenes[static_cast<size_t>(i)].scenePath;
        hub->lastLoadedLevelIndex = i;
        toLoad = scenes[static_cast<size_t>(i)];
        completion = [this] { Landed(&LevelManager::SceneCompletion); };
    } else {
        if (hub->lastLoadedScenePrefab.IsValid()) {
            scenesApi.UnloadScene(NameFromPath(prefabLevelScene.scenePath));
            if (auto* old = hub->lastLoadedScenePrefab.Get()) scenesApi.Destroy(*old);
        }
        toLoad = prefabLevelScene;
        completion = [this] { Landed(&LevelManager::TemplateCompletion); };
    }
    loading_ = true;
    // The routine belongs to no object: the load outlives the loader scene.
    App().Routines().Start(
        Scene::LevelLoader::LoadLevelRoutine(toLoad, Engine::LoadSceneMode::Additive, std::move(completion)));
}

void LevelManager::Landed(void (LevelManager::*completion)()) {
    loading_ = false;
    if (!reloadWhenLanded_) {
        (this->*completion)();
        return;
    }
    // A later load took over: the level that landed is never announced. A
    // level scene goes with the next StartLevelLoad; the shared scene of
    // placed levels holds no copy yet, so it goes here.
    reloadWhenLanded_ = false;
    if (levelType != LevelTypes::Scene) App().Scenes().UnloadScene(NameFromPath(prefabLevelScene.scenePath));
    StartLevelLoad();
}

void LevelManager::SceneCompletion() {
    Events::LevelLoadedArgs args(loopStartIndex, static_cast<int32_t>(scenes.size()), isRandomAfterFinish,
                                 true, useManagerSceneLightingSettings);
    args.introductionLevels = introductionLevels;
    MainManager::Instance()->eventManager->InvokeEvent(Events::EventTypes::LevelLoaded, &args);
}

void LevelManager::TemplateCompletion() {
    auto& scenesApi = App().Scenes();
    for (Scene::LevelPrefab* prefab : scenesApi.FindObjectsOfType<Scene::LevelPrefab>()) {
        // Dispose comes first: after an immediate destroy the component is freed memory.
        prefab->Dispose();
        scenesApi.DestroyImmediate(prefab->GetGameObject());
    }
    MainManager* hub = MainManager::Instance();
    // A daily level has no catalogue index (-1): its records are kept under its date.
    std::shared_ptr<Engine::Template> tmpl;
    int32_t index = -1;
    if (DailyRequested()) {
        DailyLevel daily = dailyLevel(hub->dailyDate);
        tmpl = std::move(daily.level);
        hub->dailyName = std::move(daily.name);
        if (!tmpl) {
            App().Log().Warning("no daily level for \"" + hub->dailyDate + "\"; the stored level plays");
            hub->dailyDate.clear();
            ReadProgression();
        }
    }
    if (!tmpl) {
        index = ChosenIndex();
        tmpl = levelPrefabs[static_cast<size_t>(index)];
    }
    Engine::GameObject& copy = scenesApi.Instantiate(*tmpl);
    hub->lastLoadedScenePrefab = &copy;
    hub->lastLoadedLevelIndex = index;
    hub->lastLoadedScene = prefabLevelScene.scenePath;
    if (Engine::Scene* levelScene = scenesApi.Find(NameFromPath(prefabLevelScene.scenePath)))
        scenesApi.MoveGameObjectToScene(copy, *levelScene);
    Events::LevelLoadedArgs args(loopStartIndex, static_cast<int32_t>(levelPrefabs.size()),
                                 isRandomAfterFinish, false, useManagerSceneLightingSettings);
    args.introductionLevels = introductionLevels;
    hub->eventManager->InvokeEvent(Events::EventTypes::LevelLoaded, &args);
}

namespace Scene {

void LevelLoader::Awake() {
    if (!levelManager) throw std::logic_error("LevelLoader: 'levelManager' is not set in the loader scene");
    levelManager->Initialize();
}

void LevelLoader::LoadLevel(const Utility::SceneReference& scene, Engine::LoadSceneMode mode,
                            std::function<void()> callback) {
    App().Routines().Start(LoadLevelRoutine(scene, mode, std::move(callback)));
}

void LevelLoader::UnloadLevel() {
    StartRoutine(UnloadLevelRoutine());
}

Engine::Routine LevelLoader::LoadLevelRoutine(Utility::SceneReference scene, Engine::LoadSceneMode mode,
                                              std::function<void()> callback) {
    co_await Engine::Wait(App().Scenes().LoadSceneAsync(scene.scenePath, mode));
    if (callback) callback();
}

// The loader scene goes at once, not a frame later: an unload still pending by
// name when the next level end loads a new loader scene would take that one.
// This routine belongs to the loader, which goes with the scene: nothing after
// the unload may touch the loader.
Engine::Routine LevelLoader::UnloadLevelRoutine() {
    co_await Engine::Seconds(1.0f);
    App().Scenes().UnloadScene("LevelLoaderScene");
    Events::EventRunner::LoadSceneFinish();
}

void LevelPrefab::OnSceneLoadComplete() {
    App().Log().Info("Initalized Level: " + GetGameObject().Name());
}

void SceneUnloader::OnEnable() {
    if (started_) return;
    started_ = true;
    StartRoutine(UnloadScenes());
}

Engine::Routine SceneUnloader::UnloadScenes() {
    auto& scenesApi = App().Scenes();
    size_t p = 0;
    bool managerFound = false;
    while (p < scenesApi.SceneCount()) {
        const std::string name = scenesApi.SceneAt(p).Name();
        if (name == "EmptyScene") {
            ++p;
        } else if (name == "ManagerScene") {
            ++p;
            managerFound = true;
        } else {
            co_await Engine::Wait(scenesApi.UnloadSceneAsync(name));
        }
    }
    if (!managerFound)
        co_await Engine::Wait(scenesApi.LoadSceneAsync("ManagerScene", Engine::LoadSceneMode::Additive));
    MainManager::Instance()->Initialize();
    scenesApi.UnloadSceneAsync("EmptyScene");
}

}  // namespace Scene
}  // namespace Corvanta::Managers
