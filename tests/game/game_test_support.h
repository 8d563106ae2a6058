#pragma once
// Shared pieces of the game tests: a quiet seeded application, a save that
// counts its writes, bus probes, and a hand-built "ManagerScene" whose hub has
// every manager wired, plus an empty "LevelLoaderScene" that counts its loads.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/storage/memory_store.h"
#include "engine/systems/engine_systems.h"
#include "game/audio/audio_manager.h"
#include "game/core/asset_manager.h"
#include "game/core/event_args.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/game_settings.h"
#include "game/core/main_manager.h"
#include "game/economy/currency_manager.h"
#include "game/economy/settings_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/game_manager.h"
#include "game/levels/sdk_manager.h"
#include "game/pool/pooling_manager.h"
#include "game/scenes/game_config.h"
#include "game/scenes/manager_startup.h"
#include "game/scenes/ui_screens.h"
#include "game/ui/menu_manager.h"

namespace GameTest {

using Journal = std::vector<std::string>;
using Corvanta::Managers::Events::EventArgs;
using Corvanta::Managers::Events::EventManager;
using Corvanta::Managers::Events::EventTypes;

/// One frame at 60 frames per second.
inline constexpr double kFrame = 1.0 / 60.0;

inline Engine::ApplicationConfig QuietConfig(uint32_t seed = 7) {
    Engine::ApplicationConfig config;
    config.seeded = true;
    config.seed = seed;
    config.consoleLog = false;
    return config;
}

/// An application with every engine system, added as the game session adds them.
class SessionApp : public Engine::Application {
public:
    explicit SessionApp(Engine::ApplicationConfig config = QuietConfig()) : Engine::Application(config) {
        Engine::AddEngineSystems(*this);
    }
};

/// A MemoryStore that also counts the writes made under each key.
class CountingStore final : public Engine::KeyValueStore {
public:
    const Engine::StoredValue* Find(std::string_view key) const override { return inner_.Find(key); }
    void Set(std::string_view key, Engine::StoredValue value) override {
        ++writes_[std::string(key)];
        inner_.Set(key, std::move(value));
    }
    void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
    void DeleteAll() override { inner_.DeleteAll(); }
    std::vector<Engine::StoredEntry> Entries() const override { return inner_.Entries(); }
    void Atomically(const std::function<void()>& body) override { inner_.Atomically(body); }

    int Writes(const std::string& key) const {
        auto it = writes_.find(key);
        return it == writes_.end() ? 0 : it->second;
    }
    int TotalWrites() const {
        int total = 0;
        for (const auto& [key, count] : writes_) total += count;
        return total;
    }

private:
    Engine::MemoryStore inner_;
    std::map<std::string, int> writes_;
};

/// A plain bus receiver that notes each call in a journal.
struct Probe {
    explicit Probe(Journal* j = nullptr, std::string n = "probe") : journal(j), name(std::move(n)) {}
    void On(EventArgs* args) { Note(name, args); }
    void Other(EventArgs* args) { Note(name + ".Other", args); }
    Corvanta::Managers::Events::EventHandler Handler() {
        return Corvanta::Managers::Events::Bind<&Probe::On>(this);
    }

    Journal* journal;
    std::string name;
    int calls = 0;
    EventArgs* last = nullptr;
    std::function<void(EventArgs*)> onCall;

private:
    void Note(const std::string& entry, EventArgs* args) {
        ++calls;
        last = args;
        if (journal) journal->push_back(entry);
        if (onCall) onCall(args);
    }
};

/// A bus receiver that is a scene component, so it can be destroyed.
class ProbeComponent : public Engine::Component {
public:
    void On(EventArgs*) { ++calls; }
    int calls = 0;
};

/// The game's two mixer groups and their exposed parameters, as data/config/sounds.json has them.
inline Engine::Audio::MixerDef GameMixer() {
    Engine::Audio::MixerDef def;
    def.groups = {{"sound", "SoundVolume", "", 0.0f, 22000.0f},
                  {"music", "MusicVolume", "MusicLowpass", 0.0f, 22000.0f}};
    return def;
}

/// An application with a save and captured log, and a hand-built manager scene.
/// The data-asset managers are members declared before the application, so
/// they outlive it as authored assets outlive a run.
class HubTest : public ::testing::Test {
protected:
    Corvanta::Managers::CurrencyManager currencyManager;
    Corvanta::Managers::SettingsManager settingsManager;
    Corvanta::Managers::AssetManager assetManager;
    Corvanta::Managers::ShopManager shopManager;
    Corvanta::Managers::EditorGameSettings editorGameSettings;
    Corvanta::Managers::Audio::ScriptableAudio soundTable =
        Corvanta::Managers::Audio::ScriptableAudio::Silent();
    std::unique_ptr<Engine::Application> app;
    CountingStore* store = nullptr;
    int loaderLoads = 0;
    /// Build the game's real canvas (HUD, win, fail and loading panels) instead of a bare HUD.
    bool realCanvas = false;

    void SetUp() override {
        currencyManager.currencies.resize(1);  // the coins
        app = std::make_unique<SessionApp>(QuietConfig());
        auto owned = std::make_unique<CountingStore>();
        store = owned.get();
        app->SetStore(std::move(owned));
        app->Log().SetCapture(true);
        app->AddSystem(std::make_unique<Engine::Audio::AudioSystem>(GameMixer()));
        app->Scenes().Register("ManagerScene", "Scenes/ManagerScene.scene",
                               [this](Engine::Scene& scene) { BuildManagerScene(scene); });
        app->Scenes().Register("LevelLoaderScene", "Scenes/LevelLoaderScene.scene",
                               [this](Engine::Scene&) { ++loaderLoads; });
    }
    void TearDown() override { app.reset(); }

    /// Loads the manager scene; the hub then waits for the SDK.
    void LoadManagerScene() { app->Scenes().LoadScene("ManagerScene"); }
    /// Loads the manager scene and steps the frame on which the SDK becomes ready.
    void Boot() {
        LoadManagerScene();
        Step();
        ASSERT_TRUE(Hub().IsInitialized());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app->Step(kFrame);
    }

    Corvanta::Managers::MainManager& Hub() { return *hub_.Get(); }
    EventManager& Bus() { return *Hub().eventManager; }
    Corvanta::Managers::GameManager& Game() { return *Hub().gameManager; }
    Corvanta::Managers::SDKManager& Sdk() { return *Hub().sdkManager; }
    Corvanta::Managers::Audio::AudioManager& Audio() { return *Hub().audioManager; }
    Engine::GameObject& TimeOut() { return *timeOut_.Get(); }
    int LoadedCount(std::string_view name) const {
        int count = 0;
        for (size_t i = 0; i < app->Scenes().SceneCount(); ++i)
            if (app->Scenes().SceneAt(i).Name() == name) ++count;
        return count;
    }

private:
    template <class T>
    T& Part(Engine::Scene& scene, const char* name) {
        return scene.CreateObject(name).AddComponent<T>();
    }
    void BuildManagerScene(Engine::Scene& scene) {
        using namespace Corvanta::Managers;
        auto& hubObject = scene.CreateObject("MainManager");
        auto& hub = hubObject.AddComponent<MainManager>();
        hub.startManagers = &Socketfall::StartManagers;
        hub.editorGameSettings = &editorGameSettings;
        hub.gameManager = &Part<GameManager>(scene, "GameManager");
        hub.inputManager = &Part<InputManager>(scene, "InputManager");
        hub.currencyManager = &currencyManager;
        hub.assetManager = &assetManager;
        hub.shopManager = &shopManager;
        hub.sdkManager = &Part<SDKManager>(scene, "SDKManager");
        hub.settingsManager = &settingsManager;
        hub.poolingManager = &Part<PoolingManager>(scene, "PoolingManager");
        hub.audioManager = &Part<Audio::AudioManager>(scene, "AudioManager");
        hub.audioManager->scriptableAudio = &soundTable;
        hub.currencyDropManager = &Part<CurrencyDropManager>(scene, "CurrencyDropManager");
        if (realCanvas) {
            Engine::GameObject& canvas =
                Socketfall::Ui::BuildCanvas(scene, Socketfall::LoadBoosters(SOCKETFALL_SOURCE_DATA));
            hub_ = &hub;
            timeOut_ = canvas.GetComponent<Menu::MenuManager>()->gamePanel->TimeOut;
            return;
        }
        auto& menu = Part<Menu::MenuManager>(scene, "MenuManager");
        auto& hudObject = menu.GetGameObject().AddChild("GamePanel");
        hudObject.AddComponent<Engine::UI::CanvasGroup>();
        auto& hud = hudObject.AddComponent<Menu::GamePanel>();
        menu.gamePanel = &hud;
        auto& timeOut = hudObject.AddChild("TimeOut");
        timeOut.SetActive(false);
        hud.TimeOut = &timeOut;
        hub_ = &hub;
        timeOut_ = &timeOut;
    }

    Engine::Handle<Corvanta::Managers::MainManager> hub_;
    Engine::Handle<Engine::GameObject> timeOut_;
};

}  // namespace GameTest
