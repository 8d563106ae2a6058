#pragma once
// The hub: holds every manager, waits for the publisher SDK, then starts them in a fixed order.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/core/event_manager.h"
#include "game/core/game_settings.h"
#include "game/core/singleton.h"

namespace Corvanta::Managers {

class GameManager;
class InputManager;
class CurrencyManager;
class AssetManager;
class SDKManager;
class SettingsManager;
class PoolingManager;
class CurrencyDropManager;
namespace Menu {
class MenuManager;
}
namespace Audio {
class AudioManager;
}

/// An empty data asset nothing reads.
class ShopManager {};
/// A plain class whose Initialize does nothing; the hub never sets it.
class UtilityManager {
public:
    void Initialize() {}
};
/// A plain class with no members, created with the hub.
class RemoteConfigManager {};

/// The one hub of the manager scene. Its fields point at objects of the
/// manager scene, which outlive it; the bus is its own.
class MainManager : public SceneSingleton<MainManager> {
public:
    MainManager();
    ~MainManager() override;

    EditorGameSettings* editorGameSettings = nullptr;
    GameManager* gameManager = nullptr;
    InputManager* inputManager = nullptr;
    CurrencyManager* currencyManager = nullptr;
    AssetManager* assetManager = nullptr;
    ShopManager* shopManager = nullptr;
    SDKManager* sdkManager = nullptr;
    SettingsManager* settingsManager = nullptr;
    PoolingManager* poolingManager = nullptr;
    Audio::AudioManager* audioManager = nullptr;
    CurrencyDropManager* currencyDropManager = nullptr;
    Menu::MenuManager* menuManager = nullptr;
    std::unique_ptr<Events::EventManager> eventManager;
    UtilityManager* utilityManager = nullptr;
    std::unique_ptr<RemoteConfigManager> remoteConfigManager;
    std::string lastLoadedScene;
    Engine::Handle<Engine::GameObject> lastLoadedScenePrefab;
    /// Catalogue index of the level last loaded (-1 before the first): the
    /// level's records are kept under it.
    int32_t lastLoadedLevelIndex = -1;
    /// The day whose daily puzzle is played ("YYYY-MM-DD"); empty while the
    /// main progression plays. Set by the Daily buttons (or --daily) before the
    /// load; the loader then builds that day's level in place of the stored
    /// one, and LevelFinish empties it, so play goes back to the stored level.
    std::string dailyDate;
    /// The daily level's name as loaded ("Daily 3 Jan"), for the HUD and the panels.
    std::string dailyName;
    /// Starts the managers of the other folders in the fixed order, after the
    /// asset catalogue and the bus; set by whoever builds the manager scene,
    /// which knows their types.
    void (*startManagers)(MainManager& hub) = nullptr;
    /// The balance of a currency (std::out_of_range for an unknown id); the
    /// currency store answers it once it is initialized.
    std::function<int32_t(int32_t currencyId)> currencyBalance;
    /// Which start path the build uses: the SDK's ready notification (true), or
    /// a SceneUnloader in "EmptyScene" that calls Initialize itself (false).
    bool initializeOnSdkReady = true;

    /// Registers the ready listener, asks the SDK to initialize, sets 60 fps and no vertical sync.
    void Awake() override;
    /// The SDK's ready notification.
    void OnVantrelReady();
    /// Initializes the managers in the fixed order and loads "LevelLoaderScene".
    void Initialize();
    /// Unloads `sceneName` one second of game time from now.
    void UnloadScene(std::string sceneName);
    /// True once Initialize() has run.
    bool IsInitialized() const { return initialized_; }

    /// The hub of `app`'s loaded scenes, or null: found, never created (Instance()
    /// would create one), for code that must not bring a manager into being.
    static MainManager* Find(Engine::Application& app);
    /// The same for the current application; null too when none is running.
    static MainManager* Find();

    /// `manager`, or a std::logic_error naming the hub's unset `field`: a missing
    /// reference is found out at start-up rather than as a crash in the first level.
    template <class T>
    static T& Required(T* manager, const char* field) {
        if (!manager)
            throw std::logic_error(
                std::string("MainManager: '") + field +
                "' is not set in the manager scene; every manager the hub starts must be wired");
        return *manager;
    }

private:
    Engine::Routine UnloadRoutine(std::string sceneName);
    bool initialized_ = false;
};

}  // namespace Corvanta::Managers
