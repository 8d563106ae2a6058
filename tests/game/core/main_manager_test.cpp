/*
 * Tests the start-up of the manager hub and the rules of the two singleton bases that such
 * managers build on. Loading the manager scene only requests the publisher SDK; once that is
 * ready, the hub initializes its managers and loads the loader scene a single time. Tests of the
 * waiting phase therefore call LoadManagerScene, while those that need a running game call Boot.
 * The singleton tests use small probe types in a bare scene and count its root objects to tell
 * finding an instance from creating one.
 */
#include <stdexcept>

#include "engine/services/publisher_sdk.h"
#include "game/core/event_runner.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::MainManager;
using Corvanta::Managers::Events::Bind;
using Corvanta::Managers::Events::EventRunner;

namespace {

using ManagerHub = HubTest;

// No frame is stepped after loading, so this sees the hub while the SDK request is still pending.
// The remote config manager is already set at this point, while the event, menu and utility
// managers are still null.
TEST_F(ManagerHub, NothingStartsBeforeThePublisherSdkIsReady) {
    LoadManagerScene();
    auto& sdk = Engine::System<Engine::PublisherSdk>();
    EXPECT_TRUE(sdk.IsInitializeRequested());
    EXPECT_FALSE(sdk.IsReady());
    EXPECT_FALSE(Hub().IsInitialized());
    EXPECT_EQ(Hub().eventManager, nullptr);
    EXPECT_EQ(Hub().menuManager, nullptr);
    EXPECT_EQ(loaderLoads, 0);
    EXPECT_EQ(store->TotalWrites(), 0);
    EXPECT_NE(Hub().remoteConfigManager, nullptr);
    EXPECT_EQ(Hub().utilityManager, nullptr);
    EXPECT_EQ(Hub().lastLoadedScene, "");
}

TEST_F(ManagerHub, HubGoneBeforeTheSdkIsReadyStartsNothing) {
    LoadManagerScene();
    app->Scenes().UnloadScene("ManagerScene");
    // The SDK becomes ready within these frames, when the hub that requested it has already been
    // unloaded.
    Step(3);
    EXPECT_TRUE(Engine::System<Engine::PublisherSdk>().IsReady());
    EXPECT_EQ(loaderLoads, 0);
    EXPECT_EQ(store->TotalWrites(), 0);
}

TEST_F(ManagerHub, CreationAsksForSixtyFramesPerSecondWithoutVerticalSync) {
    LoadManagerScene();
    EXPECT_EQ(app->Time().targetFrameRate, 60);
    EXPECT_EQ(app->Time().vSyncCount, 0);
}

TEST_F(ManagerHub, SdkReadyInitializesTheManagersAndLoadsTheLoaderSceneOnce) {
    // The authored balance and the saved values must be in place before Boot, because the managers
    // read them while starting: 99 gives way to the saved 35.
    currencyManager.currencies[0].currencyAmount = 99;  // authored value, replaced by the save
    store->SetInt("Currency0", 35);
    store->SetInt("MusicState", 0);
    auto counter = std::make_shared<Engine::Template>(Engine::Template{"CurrencyUI", {}});
    assetManager.prefabData = {{"CurrencyUI", counter}};
    Boot();
    EXPECT_EQ(assetManager.GetPrefab("CurrencyUI"), counter.get());
    EXPECT_NE(Hub().eventManager, nullptr);
    // Equal addresses of this member show that the hub and the test's Bus() refer to the same
    // event manager.
    EXPECT_EQ(&Hub().eventManager->AutoUnregisterEvents(), &Bus().AutoUnregisterEvents());
    ASSERT_NE(Hub().menuManager, nullptr);
    EXPECT_EQ(Hub().menuManager->GetGameObject().Name(), "MenuManager");
    EXPECT_EQ(currencyManager.currencies[0].currencyAmount, 35);
    EXPECT_FALSE(settingsManager.Music());
    EXPECT_EQ(Audio().Parameter("MusicVolume"), -80.0f);  // audio read the settings initialized before it
    EXPECT_TRUE(Sdk().isInitialized);
    EXPECT_EQ(loaderLoads, 1);
    EXPECT_EQ(LoadedCount("LevelLoaderScene"), 1);

    // Two seconds of further frames must not trigger a second load.
    Step(120);
    EXPECT_EQ(loaderLoads, 1);
}

// The probe registers after Boot and so hears each event behind the managers. The values it
// captures show what they had already done by then.
TEST_F(ManagerHub, ManagersHearSharedEventsInStartUpOrder) {
    Boot();
    Journal journal;
    Probe late(&journal, "late");
    int levelWhenHeard = -1, coinsWhenHeard = -1, loadsWhenHeard = -1;
    late.onCall = [&](EventArgs*) {
        levelWhenHeard = store->GetInt("Level", 0);
        coinsWhenHeard = currencyManager.currencies[0].currencyAmount;
        loadsWhenHeard = loaderLoads;
    };

    // The SDK bridge reports before level progression advances "Level"; later handlers see it advanced.
    Bus().Register(EventTypes::LevelSuccess, late.Handler(), false);
    EventRunner::LevelSuccess();
    ASSERT_EQ(Engine::System<Engine::PublisherSdk>().Reports().size(), 1u);
    // The report carries level 0 although the store holds 1 when the probe hears the same event,
    // which proves the order of the two handlers.
    EXPECT_EQ(Engine::System<Engine::PublisherSdk>().Reports()[0].level, 0);
    EXPECT_EQ(levelWhenHeard, 1);

    // The currency store is the first to hear CurrencyEarned.
    Bus().Register(EventTypes::CurrencyEarned, late.Handler(), false);
    EventRunner::EarnCurrency(0, 10, false);
    EXPECT_EQ(coinsWhenHeard, 10);

    // The sweep runs first on LevelFinish, then level progression loads the loader scene.
    Bus().Register(EventTypes::LevelFinish, late.Handler(), true);
    EventRunner::LevelFinish();
    EXPECT_EQ(loadsWhenHeard, 2);
    EXPECT_EQ(journal.size(), 3u);
    EventRunner::LevelFinish();
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(ManagerHub, InitializeNamesAMissingManagerReference) {
    LoadManagerScene();
    // Cleared before the SDK is ready, so the direct call below is the first initialization, and
    // it must throw before loading the loader scene.
    Hub().sdkManager = nullptr;
    try {
        Hub().Initialize();
        FAIL() << "Initialize accepted a hub without its SDK bridge";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("sdkManager"), std::string::npos) << error.what();
    }
    EXPECT_EQ(loaderLoads, 0);
}

// Frames last 1/60 s: 50 of them give 0.83 s, the 120 at time scale 0 add nothing, and 12 more
// bring the total to 1.03 s, just past the one-second wait.
TEST_F(ManagerHub, UnloadSceneWaitsOneSecondOfGameTime) {
    Boot();
    Hub().UnloadScene("LevelLoaderScene");
    Step(50);  // 0.83 s
    EXPECT_EQ(LoadedCount("LevelLoaderScene"), 1);
    app->Time().timeScale = 0.0f;
    Step(120);
    EXPECT_EQ(LoadedCount("LevelLoaderScene"), 1);
    app->Time().timeScale = 1.0f;
    Step(12);
    EXPECT_EQ(LoadedCount("LevelLoaderScene"), 0);
}

// ---- singletons ----------------------------------------------------------

namespace Probes {
class Watcher : public Corvanta::SceneSingleton<Watcher> {};
class Finder : public Corvanta::Singleton<Finder> {};
/// Asks for its own instance while it is being created.
class SelfSeeker : public Corvanta::SceneSingleton<SelfSeeker> {
public:
    // Both hooks run inside the outer Instance() call, before it has returned to the test.
    void Awake() override { seenInAwake = Instance(); }
    void OnEnable() override { seenInOnEnable = Instance(); }
    SelfSeeker* seenInAwake = nullptr;
    SelfSeeker* seenInOnEnable = nullptr;
};
}  // namespace Probes

class Singletons : public ::testing::Test {
protected:
    void SetUp() override {
        app.Scenes().Register("Level", "", [](Engine::Scene&) {});
        app.Scenes().LoadScene("Level");
    }
    // Relies on SetUp having loaded a scene, as the active scene pointer is dereferenced
    // unchecked.
    Engine::Scene& Level() { return *app.Scenes().ActiveScene(); }
    SessionApp app{QuietConfig()};
};

// The first request creates a root object and the second reuses it; asking for another type adds a
// second root.
TEST_F(Singletons, SceneSingletonCreatesOneObjectNamedAfterTheFullTypeName) {
    MainManager* hub = MainManager::Instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->GetGameObject().Name(), "Corvanta::Managers::MainManager (Singleton)");
    EXPECT_EQ(MainManager::Instance(), hub);
    EXPECT_EQ(Level().RootCount(), 1u);

    auto* sdk = Corvanta::Managers::SDKManager::Instance();
    EXPECT_EQ(sdk->GetGameObject().Name(), "Corvanta::Managers::SDKManager (Singleton)");
    EXPECT_EQ(Level().RootCount(), 2u);
}

TEST_F(Singletons, SceneSingletonFindsAnExistingInstanceInsteadOfCreating) {
    auto& existing = Level().CreateObject("Watcher").AddComponent<Probes::Watcher>();
    EXPECT_EQ(Probes::Watcher::Instance(), &existing);
    EXPECT_EQ(Level().RootCount(), 1u);
}

// Quitting sets the shutdown flag, but an instance that already exists is still handed out and
// nothing new is created.
TEST_F(Singletons, SceneSingletonStillReturnsTheInstanceAfterQuitting) {
    auto* first = Probes::Watcher::Instance();
    app.Quit();
    EXPECT_TRUE(Probes::Watcher::IsShuttingDown());
    EXPECT_EQ(Probes::Watcher::Instance(), first);
    EXPECT_EQ(Level().RootCount(), 1u);
}

TEST_F(Singletons, SceneSingletonReplacesADestroyedInstance) {
    auto* first = Probes::Watcher::Instance();
    app.Scenes().DestroyImmediate(first->GetGameObject());
    EXPECT_TRUE(Probes::Watcher::IsShuttingDown());
    // The first pointer dangles by now and a new object may reuse its address, so comparing the
    // two would prove nothing. The root count and the cleared flag are checked instead.
    auto* second = Probes::Watcher::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Level().RootCount(), 1u);
    EXPECT_FALSE(Probes::Watcher::IsShuttingDown());
}

// A nested request must find the instance under construction. If it were recorded only after its
// hooks had run, each hook would create another holder, and the root count would exceed 1.
TEST_F(Singletons, SceneSingletonAskedForFromItsOwnHooksWhileBeingCreatedGetsThatInstance) {
    Probes::SelfSeeker* created = Probes::SelfSeeker::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->seenInAwake, created);
    EXPECT_EQ(created->seenInOnEnable, created);
    EXPECT_EQ(Level().RootCount(), 1u) << "one holder object, not one per request";
    EXPECT_TRUE(created->GetGameObject().ActiveSelf());
}

// A failed search is not remembered: after two null results the component is found as soon as it
// exists, and null comes back once it is destroyed.
TEST_F(Singletons, SingletonOnlyFindsAndKeepsSearchingUntilOneExists) {
    EXPECT_EQ(Probes::Finder::Instance(), nullptr);
    EXPECT_EQ(Probes::Finder::Instance(), nullptr);
    EXPECT_EQ(Level().RootCount(), 0u);
    auto& finder = Level().CreateObject("IGM").AddComponent<Probes::Finder>();
    EXPECT_EQ(Probes::Finder::Instance(), &finder);
    app.Scenes().DestroyImmediate(finder.GetGameObject());
    EXPECT_EQ(Probes::Finder::Instance(), nullptr);
}

TEST(SingletonState, BelongsToTheRunningApplication) {
    Probes::Watcher* first = nullptr;
    {
        Engine::Application run(QuietConfig());
        run.Scenes().Register("Level", "", [](Engine::Scene&) {});
        run.Scenes().LoadScene("Level");
        first = Probes::Watcher::Instance();
        // Leaves the shutdown flag set when this application ends; the next one must start with it
        // cleared and create an instance in its own scene.
        run.Quit();
    }
    Engine::Application next(QuietConfig());
    next.Scenes().Register("Level", "", [](Engine::Scene&) {});
    next.Scenes().LoadScene("Level");
    EXPECT_FALSE(Probes::Watcher::IsShuttingDown());
    auto* second = Probes::Watcher::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(next.Scenes().ActiveScene()->RootCount(), 1u);
    (void)first;
}

}  // namespace
