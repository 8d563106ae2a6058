// The level catalogue and loader through real frames: which level loads, when
// the loader scene goes, and how a damaged play order is repaired.

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/application.h"
#include "engine/physics/physics_system.h"
#include "engine/storage/memory_store.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/level_builder.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/scenes/game_scenes.h"
#include "tests/game/game_test_support.h"

namespace {

using namespace Corvanta::Managers;
using Events::EventTypes;
using Socketfall::GameConfig;
using Socketfall::LevelData;

// Sixty steps make one second of game time, so the tests' Step(150) is 2.5 s and Step(30) half a
// second.
constexpr double kFrame = 1.0 / 60.0;

/// A catalogue of `count` one-stage levels named "L0", "L1", ... built in code.
std::shared_ptr<GameConfig> Catalogue(LevelTypes type, int count, int tutorial, bool shuffle) {
    auto config = std::make_shared<GameConfig>();
    config->currencies.resize(1);
    config->catalogue.levelType = type;
    config->catalogue.prefabLevelScene.scenePath = "Scenes/LevelScene.scene";
    config->catalogue.managerScene.scenePath = "Scenes/ManagerScene.scene";
    // The tutorial count doubles as the entry where later passes begin: with 2 tutorial levels,
    // entries 0 and 1 are played in the first pass alone.
    config->catalogue.loopStartIndex = tutorial;
    config->catalogue.isRandomAfterFinish = shuffle;
    for (int i = 0; i < count; ++i) {
        auto level = std::make_shared<LevelData>();
        level->name = "L" + std::to_string(i);
        // In scene mode this path is also the scene's path, which is why those tests look up
        // "levels/L0.json" among the loaded scenes.
        level->file = "levels/L" + std::to_string(i) + ".json";
        level->stages.emplace_back();
        config->levels.push_back(level);
        if (type == LevelTypes::Scene)
            config->catalogue.scenes.push_back({level->file});
        else
            config->catalogue.levelPrefabs.push_back(Socketfall::MakeLevelTemplate(level));
    }
    return config;
}

/// Records every LevelLoaded payload and when the loader's events came.
struct FlowProbe {
    std::vector<Events::LevelLoadedArgs> loaded;
    std::vector<double> loadSceneFinishTimes;
    void OnLoaded(Events::EventArgs* args) {
        // The payload is copied, so tests can read it long after the event is over; arguments of
        // another type are ignored.
        if (auto* l = dynamic_cast<Events::LevelLoadedArgs*>(args)) loaded.push_back(*l);
    }
    void OnFinish(Events::EventArgs*) {
        // Game time, not wall time: it moves with the tests' own steps, so the measured delays
        // don't depend on the machine's speed.
        loadSceneFinishTimes.push_back(Engine::Application::Current().Time().time);
    }
};

// Tests set the store and `asyncFrames` first, then call Start, then drive the game with Step and
// events. What happened is read from the probe, the loaded scenes, the store and the captured log.
class LevelLoading : public ::testing::Test {
protected:
    void Start(const std::shared_ptr<GameConfig>& config,
               Socketfall::StartPath path = Socketfall::StartPath::ManagerScene) {
        // Read here once, before any scene loads; changing `asyncFrames` after Start has no
        // effect.
        app->Scenes().SetAsyncFrames(asyncFrames);
        Socketfall::RegisterGameScenes(app->Scenes(), config, path);
        Socketfall::StartGame(app->Scenes(), path);
        Step();  // the SDK reports ready, the hub starts
        // The event manager exists only once the hub has started, so the probe can't be registered
        // before the step above. A failed ASSERT leaves Start but not the calling test.
        ASSERT_NE(MainManager::Instance()->eventManager, nullptr);
        auto* bus = MainManager::Instance()->eventManager.get();
        // The handlers keep the address of `probe`. Tests clear it by assigning `probe = {}`,
        // which empties the same object and leaves the registration valid.
        bus->Register(EventTypes::LevelLoaded, Events::Bind<&FlowProbe::OnLoaded>(&probe), false);
        bus->Register(EventTypes::LoadSceneFinish, Events::Bind<&FlowProbe::OnFinish>(&probe), false);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app->Step(kFrame);
    }
    /// Names of the level roots (objects carrying LevelPrefab) now loaded.
    std::vector<std::string> LevelsInPlay() const {
        std::vector<std::string> names;
        for (auto* prefab : app->Scenes().FindObjectsOfType<Scene::LevelPrefab>(true))
            names.push_back(prefab->GetGameObject().Name());
        return names;
    }
    /// Wins the level in play and lets the flow go on to the next one, as the win panel does.
    void WinAndGoOn() {
        // Two waits of 2.5 s each: one after the win, and one after the next-level request, longer
        // than the loader's one second plus a one-frame level stream.
        Events::EventRunner::LevelSuccess();
        Step(150);
        Events::EventRunner::LoadSceneStart(true);  // the win panel's next button
        Step(150);
    }
    Engine::KeyValueStore& Store() { return app->Store(); }

    FlowProbe probe;
    int asyncFrames = 1;
    /// A fresh run: a new application with an empty save (the old one goes first).
    void Restart() {
        // Resetting first destroys the old application before the new one is built; a plain
        // assignment from make_unique would have both alive for a moment. `asyncFrames` is not
        // reset here.
        app = nullptr;
        probe = {};
        Engine::ApplicationConfig c;
        c.seeded = true;
        c.seed = 3;
        c.consoleLog = false;
        app = std::make_unique<GameTest::SessionApp>(c);
        app->SetStore(std::make_unique<Engine::MemoryStore>());
        // Capture starts before any scene is loaded, so lines logged during startup can be checked
        // too.
        app->Log().SetCapture(true);
    }
    void SetUp() override { Restart(); }

    // Declared after `probe` and so destroyed before it: an event sent while the application shuts
    // down still finds the probe its handlers point at.
    std::unique_ptr<Engine::Application> app;
};

TEST_F(LevelLoading, FreshInstallInPrefabModeCreatesTheNaturalListAndPlacesLevelZero) {
    Start(Catalogue(LevelTypes::Prefab, 5, 1, true));
    Step(5);
    EXPECT_TRUE(app->Log().Contains("Create level List"));
    EXPECT_EQ(Store().GetString("LevelList"), "{\"levels\":[0,1,2,3,4]}");
    // Loading level 0 writes no progress; a missing "Level" plays as entry 0.
    EXPECT_FALSE(Store().HasKey("Level"));
    EXPECT_EQ(LevelsInPlay(), std::vector<std::string>{"L0"});
    ASSERT_EQ(probe.loaded.size(), 1u);
    const Events::LevelLoadedArgs& args = probe.loaded[0];
    EXPECT_EQ(args.tutorialLevelCount, 1);
    EXPECT_EQ(args.totalLevelCount, 5);
    EXPECT_TRUE(args.shuffle);
    EXPECT_FALSE(args.sceneMode);
    EXPECT_TRUE(args.useManagerSceneLightSettings);
    EXPECT_TRUE(app->Log().Contains("Initalized Level: L0"));
    EXPECT_EQ(MainManager::Instance()->gameManager->totalLevelCount, 5);
    EXPECT_EQ(MainManager::Instance()->gameManager->tutorialLevelCount, 1);
    EXPECT_TRUE(MainManager::Instance()->gameManager->shuffle);
}

TEST_F(LevelLoading, SecondPrefabLoadReplacesTheCopyAndReportsTemplateMode) {
    Start(Catalogue(LevelTypes::Prefab, 3, 0, false));
    Step(5);
    WinAndGoOn();
    EXPECT_EQ(LevelsInPlay(), std::vector<std::string>{"L1"}) << "exactly one copy, the next level";
    ASSERT_EQ(probe.loaded.size(), 2u);
    EXPECT_FALSE(probe.loaded[1].sceneMode);
    EXPECT_EQ(probe.loaded[1].totalLevelCount, 3);
    // A leftover first copy would show up as a second root object in the level scene.
    EXPECT_EQ(app->Scenes().Find("LevelScene")->RootCount(), 1u);
}

TEST_F(LevelLoading, SceneModeUnloadsThePreviousLevelScene) {
    Start(Catalogue(LevelTypes::Scene, 3, 0, false));
    Step(5);
    EXPECT_NE(app->Scenes().Find("levels/L0.json"), nullptr);
    WinAndGoOn();
    EXPECT_EQ(app->Scenes().Find("levels/L0.json"), nullptr);
    EXPECT_NE(app->Scenes().Find("levels/L1.json"), nullptr);
    EXPECT_EQ(MainManager::Instance()->lastLoadedScene, "levels/L1.json");
    ASSERT_EQ(probe.loaded.size(), 2u);
    EXPECT_TRUE(probe.loaded[1].sceneMode);
}

TEST_F(LevelLoading, SceneModeRestartReplaysTheSameLevelSceneOnce) {
    Start(Catalogue(LevelTypes::Scene, 3, 0, false));
    Step(5);
    WinAndGoOn();
    ASSERT_NE(app->Scenes().Find("levels/L1.json"), nullptr);
    // Drops the loads of L0 and L1, so the counts below belong to the restart alone.
    probe = {};
    Events::EventRunner::LevelRestart();
    Step(150);
    int copies = 0;
    // Scenes are counted one by one because Find would not reveal a second copy with the same
    // path.
    for (size_t s = 0; s < app->Scenes().SceneCount(); ++s)
        copies += app->Scenes().SceneAt(s).Path() == "levels/L1.json";
    EXPECT_EQ(copies, 1) << "the old copy went before the new one came";
    EXPECT_EQ(app->Scenes().Find("levels/L0.json"), nullptr);
    EXPECT_EQ(MainManager::Instance()->lastLoadedScene, "levels/L1.json");
    ASSERT_EQ(probe.loaded.size(), 1u);
    EXPECT_TRUE(probe.loaded[0].sceneMode);
    EXPECT_EQ(probe.loadSceneFinishTimes.size(), 1u);
    // The value 1 comes from the single win above.
    EXPECT_EQ(Store().GetInt("Level"), 1) << "a restart leaves the progress alone";
}

TEST_F(LevelLoading, LoadSceneFinishComesOneSecondOfGameTimeAfterTheLoaderAndTheLoaderGoes) {
    Start(Catalogue(LevelTypes::Prefab, 2, 0, false));
    // 90 frames are 1.5 s, enough for the loader's second and its unload.
    Step(90);  // the first loader has come and gone
    ASSERT_EQ(app->Scenes().Find("LevelLoaderScene"), nullptr);
    probe.loadSceneFinishTimes.clear();
    Events::EventRunner::LevelFinish();  // the loader scene loads again now
    // No step lies between the event and this check, so the loader scene has to be loaded within
    // the event call itself. That makes the current time the true start of the measured second.
    ASSERT_NE(app->Scenes().Find("LevelLoaderScene"), nullptr);
    const double loadedAt = app->Time().time;
    Step(120);
    ASSERT_EQ(probe.loadSceneFinishTimes.size(), 1u);
    // Events fire on frame boundaries, so the finish may come up to one frame off; the extra 1e-6
    // covers rounding in the summed frame times.
    EXPECT_NEAR(probe.loadSceneFinishTimes[0] - loadedAt, 1.0, kFrame + 1e-6);
    EXPECT_EQ(app->Scenes().Find("LevelLoaderScene"), nullptr);
}

TEST_F(LevelLoading, ALevelEndWithinTheLoadersSecondTakesTheLoadOverWithOneLoaderSceneAtATime) {
    // A win goes on to the next level, and a restart follows within the
    // loader's second; levels stream in faster or slower than that second.
    for (int streamFrames : {1, 20, 90}) {
        Restart();
        asyncFrames = streamFrames;
        Start(Catalogue(LevelTypes::Prefab, 3, 0, false));
        // The first level gets its streaming time on top of the usual 2.5 s, so each round starts
        // from a settled L0.
        Step(150 + streamFrames);
        ASSERT_EQ(LevelsInPlay(), std::vector<std::string>{"L0"});
        probe = {};
        int mostLoaders = 0;
        // Steps a single frame at a time and keeps the peak, since two loader scenes might overlap
        // for only a few frames and be gone by the end.
        auto stepWatching = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                Step();
                int loaders = 0;
                for (size_t s = 0; s < app->Scenes().SceneCount(); ++s)
                    loaders += app->Scenes().SceneAt(s).Name() == "LevelLoaderScene";
                mostLoaders = std::max(mostLoaders, loaders);
            }
        };
        // Progress is written straight to the store rather than through LevelSuccess, so the load
        // can be started at once and the restart timed exactly against it.
        Store().SetInt("Level", 1);  // the win
        Events::EventRunner::LevelFinish();
        // Half a second: inside the loader's second, longer than a 1 or 20 frame stream but far
        // short of 90 frames.
        stepWatching(30);
        Events::EventRunner::LevelRestart();
        // Leaves room for two level streams one after the other: at 90 frames this is 300 steps,
        // or 5 s.
        stepWatching(120 + 2 * streamFrames);
        const std::string at = "level streaming " + std::to_string(streamFrames) + " frames";
        // Exactly one is asked for, so a loader that never appeared fails as well as two at once.
        EXPECT_EQ(mostLoaders, 1) << at;
        EXPECT_EQ(app->Scenes().Find("LevelLoaderScene"), nullptr) << at;
        EXPECT_EQ(probe.loadSceneFinishTimes.size(), 1u) << at << ": the second load took over the first";
        EXPECT_EQ(LevelsInPlay(), std::vector<std::string>{"L1"}) << at;
        int levelScenes = 0;
        // Counts the scenes that hold the level, as a load that was taken over could leave an
        // empty one behind that LevelsInPlay would not show.
        for (size_t s = 0; s < app->Scenes().SceneCount(); ++s)
            levelScenes += app->Scenes().SceneAt(s).Name() == "LevelScene";
        EXPECT_EQ(levelScenes, 1) << at;
        // The next level end plays on as usual.
        probe = {};
        // A takeover must not leave state behind that swallows or doubles the following load, so a
        // lone restart has to give one finish and one loaded event again.
        Events::EventRunner::LevelRestart();
        stepWatching(120 + streamFrames);
        EXPECT_EQ(probe.loadSceneFinishTimes.size(), 1u) << at;
        EXPECT_EQ(probe.loaded.size(), 1u) << at;
        EXPECT_EQ(LevelsInPlay(), std::vector<std::string>{"L1"}) << at;
    }
}

TEST_F(LevelLoading, ALevelLoadSlowerThanTheLoaderSceneStillCompletes) {
    // Has to be set before Start, whose first step sets the level load going.
    asyncFrames = 240;  // the level streams for 4 s ...
    Start(Catalogue(LevelTypes::Prefab, 2, 0, false));
    app->Scenes().SetAsyncFrames(1);  // ... while the loader scene unloads at its usual pace
    // With the step in Start this makes 101 frames: past the loader's 60, well short of the
    // level's 240.
    Step(100);
    EXPECT_EQ(app->Scenes().Find("LevelLoaderScene"), nullptr);
    EXPECT_EQ(probe.loadSceneFinishTimes.size(), 1u);
    EXPECT_TRUE(LevelsInPlay().empty());
    // Now 261 frames in all, just past the 240 the level needs.
    Step(160);
    EXPECT_EQ(LevelsInPlay(), std::vector<std::string>{"L0"});
    EXPECT_TRUE(app->Log().Contains("Initalized Level: L0"));
}

TEST_F(LevelLoading, AGrownCatalogueRebuildsTheListOnlyForPlayersStillInTheFirstPass) {
    struct Case {
        int level;
        std::string expectedList;
        std::string expectedLevel;
    };
    // The stored list has 5 entries and the catalogue 7. Level 3 is still below 5, so the list is
    // rebuilt with all 7 and entry 3 is played. Level 9 is past the first pass, so the old list
    // stays and entry 9 mod 5 = 4 is played.
    for (const Case& c :
         {Case{3, "{\"levels\":[0,1,2,3,4,5,6]}", "L3"}, Case{9, "{\"levels\":[0,1,2,3,4]}", "L4"}}) {
        Restart();
        Store().SetString("LevelList", "{\"levels\":[0,1,2,3,4]}");
        Store().SetInt("Level", c.level);
        Start(Catalogue(LevelTypes::Prefab, 7, 0, false));
        Step(5);
        EXPECT_EQ(Store().GetString("LevelList"), c.expectedList) << "Level " << c.level;
        EXPECT_EQ(LevelsInPlay(), std::vector<std::string>{c.expectedLevel}) << "Level " << c.level;
    }
}

TEST_F(LevelLoading, ADamagedPlayOrderIsRebuiltWithOneWarningAndNothingElseIsLost) {
    // In order: JSON cut short, no "levels" key, an entry that is not a number, an empty list, an
    // array in place of the object, and a negative index.
    const std::vector<std::string> damaged = {"{\"levels\":[",   "{\"other\":[1]}", "{\"levels\":[1,\"x\"]}",
                                              "{\"levels\":[]}", "[0,1]",           "{\"levels\":[-1,2]}"};
    for (const std::string& text : damaged) {
        Restart();
        Store().SetString("LevelList", text);
        // Progress and currency are stored beside the damaged list to show that the repair touches
        // the list alone.
        Store().SetInt("Level", 1);
        Store().SetInt("Currency0", 55);
        Start(Catalogue(LevelTypes::Prefab, 4, 0, false));
        Step(5);
        EXPECT_EQ(Store().GetString("LevelList"), "{\"levels\":[0,1,2,3]}") << text;
        EXPECT_EQ(Store().GetInt("Level"), 1) << text;
        EXPECT_EQ(Store().GetInt("Currency0"), 55) << text;
        EXPECT_EQ(LevelsInPlay(), std::vector<std::string>{"L1"}) << text;
        size_t warnings = 0;
        // The quotes are part of the search, so the ordinary "Create level List" line is not taken
        // for a warning.
        for (const auto& line : app->Log().Captured())
            warnings += line.find("\"LevelList\"") != std::string::npos;
        EXPECT_EQ(warnings, 1u) << text;
    }
}

TEST_F(LevelLoading, TheWorkedExamplePlaysEveryLaterPassFromEntryTwo) {
    // Ten levels, two tutorial levels, shuffled later passes.
    Start(Catalogue(LevelTypes::Prefab, 10, 2, true));
    Step(5);
    std::vector<std::string> played = LevelsInPlay();
    // With the starting level this gives 27 entries, and played[n] is the level in play after n
    // wins: 0 to 9 are the first pass, 10 to 17 and 18 to 25 two shuffled ones, and 26 opens the
    // next.
    for (int win = 0; win < 26; ++win) {
        WinAndGoOn();
        const auto now = LevelsInPlay();
        ASSERT_EQ(now.size(), 1u);
        played.push_back(now.front());
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(played[static_cast<size_t>(i)], "L" + std::to_string(i));
    // Wins 10 and 18 each stored a new order of the 8 later levels; each pass of
    // 8 plays every one of them exactly once.
    for (size_t pass : {10u, 18u}) {
        std::vector<std::string> chunk(played.begin() + static_cast<long>(pass),
                                       played.begin() + static_cast<long>(pass + 8));
        // The shuffled order is not fixed by this test; sorting leaves only the question of
        // whether each later level came exactly once.
        std::sort(chunk.begin(), chunk.end());
        EXPECT_EQ(chunk, (std::vector<std::string>{"L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"})) << pass;
    }
    // "Level" goes on counting wins past the catalogue's size of 10 and is not wrapped.
    EXPECT_EQ(Store().GetInt("Level"), 26);
}

// Through the real loader: the catalogue's introductions reach the progression
// with every LevelLoaded, and after the first pass they never load again; the
// ordered run 1, 3, 5, 6 would start at entry 7 mod 4 = 3, the level just won.
TEST_F(LevelLoading, AfterTheFirstPassNoIntroductionLoadsAndNoLevelLoadsTwiceInARow) {
    auto config = Catalogue(LevelTypes::Prefab, 7, 1, false);
    config->catalogue.introductionLevels = {2, 4};
    Start(config);
    Step(5);
    ASSERT_FALSE(probe.loaded.empty());
    EXPECT_EQ(probe.loaded.back().introductionLevels, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(MainManager::Instance()->gameManager->introductionLevels, (std::vector<int32_t>{2, 4}));
    std::vector<std::string> played = LevelsInPlay();
    // 15 wins give 16 levels: 7 in the first pass and 9 after it. The later run has 4 levels, so
    // the 9 reach across the seams between passes, where a repeat is likeliest.
    for (int win = 0; win < 15; ++win) {
        WinAndGoOn();
        const auto now = LevelsInPlay();
        ASSERT_EQ(now.size(), 1u);
        played.push_back(now.front());
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(played[static_cast<size_t>(i)], "L" + std::to_string(i));
    for (size_t i = 7; i < played.size(); ++i) {
        // L0 is barred as the tutorial level, since later passes begin at entry 1; L2 and L4 are
        // the introductions.
        EXPECT_TRUE(played[i] != "L0" && played[i] != "L2" && played[i] != "L4") << i << ": " << played[i];
        // At i = 7 this compares the first later level with L6, the last of the first pass.
        EXPECT_NE(played[i], played[i - 1]) << i;
    }
}

TEST_F(LevelLoading, EmptySceneStartUnloadsOtherScenesAndStartsTheHubOnce) {
    app->Scenes().Register("Leftover", "", [](Engine::Scene& s) { s.CreateObject("Junk"); });
    auto config = Catalogue(LevelTypes::Prefab, 2, 0, false);
    // The scenes are loaded by hand instead of through Start, because another scene must already
    // be open when EmptyScene arrives. The probe is therefore not registered here.
    Socketfall::RegisterGameScenes(app->Scenes(), config, Socketfall::StartPath::EmptyScene);
    app->Scenes().LoadScene("Leftover");
    // Additive keeps Leftover loaded; a plain load would replace it and leave nothing for
    // EmptyScene to unload.
    app->Scenes().LoadScene("EmptyScene", Engine::LoadSceneMode::Additive);
    Step(10);
    EXPECT_EQ(app->Scenes().Find("Leftover"), nullptr);
    EXPECT_EQ(app->Scenes().Find("EmptyScene"), nullptr);
    EXPECT_NE(app->Scenes().Find("ManagerScene"), nullptr);
    size_t created = 0;
    for (const auto& line : app->Log().Captured()) created += line == "Create level List";
    EXPECT_EQ(created, 1u);
    EXPECT_EQ(LevelsInPlay(), std::vector<std::string>{"L0"});
}

TEST(SceneLoaderStart, LoadsTheSceneTheStoredLevelPicksInPlaceOfEverything) {
    struct Case {
        std::optional<int> level;
        std::string expected;
    };
    // The stored level wraps around the three names: 4 mod 3 = 1 gives B, and 2 gives C. A missing
    // level counts as 0. -1 wraps to the last name, C, which C++'s % alone would not do, as -1 % 3
    // is -1.
    for (const Case& c : {Case{std::nullopt, "A"}, Case{0, "A"}, Case{4, "B"}, Case{2, "C"}, Case{-1, "C"}}) {
        Engine::ApplicationConfig config;
        config.consoleLog = false;
        Engine::Application app(config);
        app.SetStore(std::make_unique<Engine::MemoryStore>());
        if (c.level) app.Store().SetInt("Level", *c.level);
        for (const char* name : {"A", "B", "C"}) app.Scenes().Register(name, "", [](Engine::Scene&) {});
        app.Scenes().Register("Start", "", [](Engine::Scene& scene) {
            // The names are filled in after AddComponent returns, so the loader can use them only
            // from a later point, here the single step below.
            scene.CreateObject("Loader").AddComponent<Corvanta::Utility::SceneLoader>().sceneNames = {
                "A", "B", "C"};
        });
        app.Scenes().LoadScene("Start");
        app.Step(kFrame);
        const std::string at = c.level ? "Level " + std::to_string(*c.level) : "no Level";
        // Exactly one scene may remain, so Start itself has to be gone too; the ASSERT also guards
        // the SceneAt(0) that follows.
        ASSERT_EQ(app.Scenes().SceneCount(), 1u) << at;
        EXPECT_EQ(app.Scenes().SceneAt(0).Name(), c.expected) << at;
    }
}

TEST(LevelCatalogue, NameFromPath) {
    EXPECT_EQ(LevelManager::NameFromPath("Assets/Scenes/Level3.unity"), "Level3");
    EXPECT_EQ(LevelManager::NameFromPath("Level3.unity"), "Level3");
    // Only the text after the last slash counts, so the dot in the folder "a.b" is ignored, and
    // only the last extension is cut: "c.d.e" becomes "c.d".
    EXPECT_EQ(LevelManager::NameFromPath("a.b/c.d.e"), "c.d");
    EXPECT_EQ(LevelManager::NameFromPath("Scenes/NoExtension"), "NoExtension");
}

}  // namespace
