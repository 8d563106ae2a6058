#pragma once
// The level catalogue and the loader scene's loader.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "game/core/hx_behaviour.h"
#include "game/levels/level_list.h"

namespace Corvanta::Utility {

/// A scene's path as authored (folders, file name, extension); scene loads accept it in place of a name.
struct SceneReference {
    std::string scenePath;
    const std::string& ScenePath() const { return scenePath; }
    void SetScenePath(std::string path) { scenePath = std::move(path); }
    operator const std::string&() const { return scenePath; }
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}
};

/// On first enable, loads (replacing everything) the scene sceneNames[Level mod N], or the first without a
/// "Level".
class SceneLoader : public Engine::Component {
public:
    std::vector<std::string> sceneNames;
    void OnEnable() override;

private:
    bool done_ = false;
};

}  // namespace Corvanta::Utility

namespace Corvanta::Managers {

enum class LevelTypes : int32_t { None = 0, Scene = 1, Prefab = 2 };

namespace Scene {
class LevelLoader;
}

/// The catalogue, a data asset. Every load reads the progression keys afresh.
class LevelManager {
public:
    LevelTypes levelType = LevelTypes::Prefab;
    std::vector<std::shared_ptr<Engine::Template>> levelPrefabs;
    Utility::SceneReference prefabLevelScene;
    Utility::SceneReference managerScene;
    std::vector<Utility::SceneReference> scenes;
    bool useManagerSceneLightingSettings = true;
    bool isRandomAfterFinish = false;
    int32_t loopStartIndex = 0;
    /// Catalogue indices of the levels that each introduce one idea (levels.json's
    /// "introductionLevels"): played in the first pass only, like the tutorials.
    std::vector<int32_t> introductionLevels;

    /// The daily puzzle: the level of a day ("YYYY-MM-DD") and its name, made
    /// in memory. Set when the catalogue is read (Prefab catalogues only);
    /// without it the hub's dailyDate is ignored.
    struct DailyLevel {
        std::shared_ptr<Engine::Template> level;
        std::string name;
    };
    std::function<DailyLevel(const std::string& date)> dailyLevel;

    int32_t levelId = 0;
    Scene::LevelList levelList;
    Engine::Handle<Scene::LevelLoader> levelLoader;

    int32_t LevelId() const { return levelId; }
    LevelTypes LevelType() const { return levelType; }
    /// Levels in the catalogue (scenes in Scene mode, templates otherwise).
    int32_t CatalogueLength() const;

    /// Reads "Level" and "LevelList" (creating or repairing the list), then loads the level.
    /// For a daily level (the hub's dailyDate set) neither key is read or written.
    void Initialize();
    /// Unloads the previous level and starts loading the chosen one. While an
    /// earlier level is still streaming in, this load takes over: the earlier
    /// one is not announced and is replaced as soon as it has landed.
    void LoadLevel();
    /// Stores the natural order 0..C-1 under "LevelList".
    void CreateLevelList();
    /// The text after the last '/' up to the last '.' of that remainder.
    static std::string NameFromPath(const std::string& buildPath);
    /// The catalogue index the stored keys choose: levels[levelId mod n] mod C.
    int32_t ChosenIndex() const;

private:
    /// The hub asks for a daily level and this catalogue can make one.
    bool DailyRequested() const;
    /// Reads "Level" and "LevelList" into levelId and levelList, creating or repairing the list.
    void ReadProgression();
    void StartLevelLoad();
    void Landed(void (LevelManager::*completion)());
    void SceneCompletion();
    void TemplateCompletion();

    /// A level scene is streaming in.
    bool loading_ = false;
    /// A later load asked for a level while one was streaming in.
    bool reloadWhenLanded_ = false;
};

namespace Scene {

/// The loader scene's component; asks the catalogue for the level when it comes into being.
class LevelLoader : public Engine::Component {
public:
    LevelManager* levelManager = nullptr;

    void Awake() override;
    /// Loads `scene` in `mode`, then runs `callback`. The routine belongs to no
    /// object, so a load that outlives the loader scene still completes.
    void LoadLevel(const Utility::SceneReference& scene, Engine::LoadSceneMode mode,
                   std::function<void()> callback);
    /// One second of game time from now, unloads the loader scene (at once) and raises LoadSceneFinish.
    void UnloadLevel();
    static Engine::Routine LoadLevelRoutine(Utility::SceneReference scene, Engine::LoadSceneMode mode,
                                            std::function<void()> callback);
    Engine::Routine UnloadLevelRoutine();
};

/// Marks the root object of a placed level template.
class LevelPrefab : public Game::HXBehaviour {
public:
    void OnSceneLoadComplete() override;
    void Dispose() {}
};

/// For a build that starts in "EmptyScene": unloads every other scene but the
/// manager scene, loads that if missing, starts the hub and drops "EmptyScene".
class SceneUnloader : public Engine::Component {
public:
    void OnEnable() override;
    Engine::Routine UnloadScenes();

private:
    bool started_ = false;
};

}  // namespace Scene
}  // namespace Corvanta::Managers
