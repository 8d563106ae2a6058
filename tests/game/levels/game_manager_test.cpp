/*
 * Plays the level progression by raising events on the bus and reading the result back from the
 * stored "Level" and "LevelList" keys. A test boots the hub, announces a catalogue with
 * LevelLoaded and then raises LevelSuccess once for each win. Each win counts "Level" up, and the
 * win that ends a pass also stores a new list, without the tutorials and introductions. The
 * remaining tests cover what else hangs on these events: component set-up, the active scene, the
 * loader's reload, the level-start report and the list's text form.
 */
#include <algorithm>
#include <numeric>

#include "engine/services/publisher_sdk.h"
#include "game/core/event_runner.h"
#include "game/core/hx_behaviour.h"
#include "game/levels/level_list.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::Events::Bind;
using Corvanta::Managers::Events::EventRunner;
using Corvanta::Managers::Events::IntArgs;
using Corvanta::Managers::Events::LevelLoadedArgs;
using Corvanta::Managers::Scene::LevelList;

namespace {

// Shared by the progression tests. It keeps no progress of its own: the helpers read the store
// afresh at each call, so they show what a restarted game would find.
class Progression : public HubTest {
protected:
    /// What the loader does at the first start and at every load: a natural list, then LevelLoaded.
    void StartCatalogue(int total, int tutorial, bool shuffle, std::vector<int32_t> introductions = {}) {
        // The list is stored before the event is raised, so the first win already finds a readable
        // one. With 3 levels it is [0,1,2].
        LevelList natural;
        for (int i = 0; i < total; ++i) natural.levels.push_back(i);
        store->SetString("LevelList", natural.ToJson());
        LevelLoadedArgs args(tutorial, total, shuffle, true, true);
        args.introductionLevels = std::move(introductions);
        Bus().InvokeEvent(EventTypes::LevelLoaded, &args);
    }
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. An
    // unreadable list marks the test as failed, and the helper still returns.
    std::vector<int32_t> StoredList() {
        LevelList list;
        std::string error;
        EXPECT_TRUE(LevelList::FromJson(store->GetString("LevelList"), list, error)) << error;
        return list.levels;
    }
    int StoredLevel() { return store->GetInt("Level", 0); }
    /// The catalogue level the loader picks from the stored keys.
    int NextPlayed(int catalogueSize) {
        // "Level" keeps growing and is wrapped by the length of the current list: at 10 with a
        // list of eight, entry 10 mod 8 = 2 is played. The list must not be empty, as its length
        // is the divisor. The second modulo keeps the result inside the catalogue.
        const auto list = StoredList();
        return list[static_cast<size_t>(StoredLevel()) % list.size()] % catalogueSize;
    }
};

TEST_F(Progression, WorkedExampleTenLevelsTwoTutorialsShuffled) {
    Boot();
    StartCatalogue(10, 2, true);
    // In ascending order, because a sorted pass is compared with it further down.
    const std::vector<int> laterLevels{2, 3, 4, 5, 6, 7, 8, 9};

    // Each row: the stored "Level" after a win, and whether that win ended a pass.
    struct Win {
        int level;
        bool passEnds;
    };
    // The first pass takes all 10 levels and each later one the 8 that are not tutorials, so
    // passes end at wins 10, 18 and 26.
    std::vector<Win> walk;
    for (int level = 1; level <= 26; ++level)
        walk.push_back({level, level == 10 || level == 18 || level == 26});

    std::vector<int> played;
    std::vector<std::vector<int32_t>> passes;
    for (const Win& win : walk) {
        // Must be read before the win is raised, since the win changes "Level" and, at the end of
        // a pass, the list as well.
        played.push_back(NextPlayed(10));
        // Counting writes also catches a list that is stored again with the same text, which
        // comparing the text alone would miss.
        const int writes = store->Writes("LevelList");
        const std::string before = store->GetString("LevelList");
        EventRunner::LevelSuccess();
        ASSERT_EQ(StoredLevel(), win.level);
        ASSERT_EQ(store->Writes("LevelList"), writes + (win.passEnds ? 1 : 0)) << "after win " << win.level;
        const auto list = StoredList();
        if (win.passEnds) {
            // The shuffled order depends on the random numbers, so only the contents are checked:
            // levels 2 to 9, each once.
            ASSERT_TRUE(std::is_permutation(list.begin(), list.end(), laterLevels.begin(), laterLevels.end()))
                << store->GetString("LevelList");
            passes.push_back(list);
        } else {
            ASSERT_EQ(store->GetString("LevelList"), before);
        }
    }
    ASSERT_EQ(StoredList(), passes.back());

    // The first pass plays the catalogue in order.
    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 10),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Each later pass plays every non-tutorial level once, starting at entry 10 mod 8 = 2 of its list.
    for (size_t pass = 0; pass < 2; ++pass) {
        // Wins 11 to 18 were played from the list stored at win 10, and wins 19 to 26 from the one
        // stored at win 18. The list stored at win 26 is not played here.
        std::vector<int> round(played.begin() + 10 + 8 * static_cast<long>(pass),
                               played.begin() + 18 + 8 * static_cast<long>(pass));
        // Both passes start at the same entry, since 18 mod 8 is 2 as well. The walk wraps six
        // wins later, at "Level" 16 and 24, to entry 0. These checks need the played order and so
        // come before the sort.
        EXPECT_EQ(round.front(), passes[pass][2]);
        EXPECT_EQ(round[6], passes[pass][0]);
        std::sort(round.begin(), round.end());
        EXPECT_EQ(round, laterLevels) << "pass " << pass + 2;
    }
}

// A catalogue played in order for a number of wins. rewrittenAt holds the win numbers, counted
// from 1, at which the list must be stored, and listAfter is the list left at the end.
struct PassCase {
    const char* name;
    int total;
    int tutorial;
    int wins;
    std::vector<int> rewrittenAt;
    std::vector<int32_t> listAfter;
};
void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class PassEnds : public Progression, public ::testing::WithParamInterface<PassCase> {};

// Without shuffling the stored list is fully predictable, so it is compared entry by entry, and so
// are the wins that wrote it.
TEST_P(PassEnds, UnshuffledPassesStoreTheRunAfterTheTutorials) {
    const PassCase& c = GetParam();
    Boot();
    StartCatalogue(c.total, c.tutorial, false);
    std::vector<int> rewrittenAt;
    for (int win = 1; win <= c.wins; ++win) {
        const int writes = store->Writes("LevelList");
        EventRunner::LevelSuccess();
        EXPECT_EQ(StoredLevel(), win);
        if (store->Writes("LevelList") > writes) rewrittenAt.push_back(win);
    }
    EXPECT_EQ(rewrittenAt, c.rewrittenAt);
    EXPECT_EQ(StoredList(), c.listAfter);
}

// The first pass lasts as many wins as the catalogue has levels, and each later one as many as
// remain after the tutorials. With 4 levels and 3 tutorials the first ends at win 4 and from then
// on every win ends a pass. Where only one level remains, replaying it cannot be avoided.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, PassEnds,
    ::testing::Values(PassCase{"ThreeLevelsNoTutorial", 3, 0, 4, {3}, {0, 1, 2}},
                      PassCase{"OneLevelLeftAfterTutorials", 4, 3, 7, {4, 5, 6, 7}, {3}},
                      // Ascending, entry 11 mod 3 = 2 would replay level 4 just
                      // won: it trades places with the entry played last.
                      PassCase{"FiveLevelsTwoTutorials", 5, 2, 11, {5, 8, 11}, {2, 4, 3}},
                      PassCase{"TenLevelsTwoTutorials", 10, 2, 18, {10, 18}, {2, 3, 4, 5, 6, 7, 8, 9}},
                      PassCase{"SingleLevelCatalogue", 1, 0, 3, {1, 2, 3}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalogue for the long runs. The introductions are played in the first pass only and may
// overlap the tutorials, as levels 0 and 1 do in the thirty-level case.
struct LoopCase {
    const char* name;
    int total;
    int tutorial;
    std::vector<int32_t> introductions;
    bool shuffle;
};
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class Loop : public Progression, public ::testing::WithParamInterface<LoopCase> {};

// Many passes over many seeds: after the first pass neither a tutorial nor an
// introduction comes back, every other level still does, and no level is ever
// played twice in a row, across a pass's end included.
TEST_P(Loop, LaterPassesSkipTheIntroductionsAndNeverReplayTheLevelJustWon) {
    const LoopCase& c = GetParam();
    std::vector<int> looped;
    // Works out the expected levels independently of the manager: the tutorials fall away through
    // the start index, the introductions through the search. Thirty levels with introductions 0,
    // 1, 2, 5, 7 and 11 leave 24. The result is ascending, which the last check relies on.
    for (int i = c.tutorial; i < c.total; ++i)
        if (std::find(c.introductions.begin(), c.introductions.end(), i) == c.introductions.end())
            looped.push_back(i);
    const int passes = 6;
    Boot();
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeding makes every shuffle repeatable, so the seed in the trace is enough to replay a
        // failure. Booted only once, the game gets a fresh start for each seed by setting "Level"
        // back to 0 and storing the natural list again.
        app->Rng().Seed(seed);
        store->SetInt("Level", 0);
        StartCatalogue(c.total, c.tutorial, c.shuffle, c.introductions);
        std::vector<int> played;
        // One full first pass and six shorter ones: 30 + 6 * 24 = 174 wins for the thirty-level
        // case.
        const int wins = c.total + passes * static_cast<int>(looped.size());
        for (int win = 0; win < wins; ++win) {
            played.push_back(NextPlayed(c.total));
            EventRunner::LevelSuccess();
        }
        for (int i = 0; i < c.total; ++i) ASSERT_EQ(played[static_cast<size_t>(i)], i);
        std::vector<int> later(played.begin() + c.total, played.end());
        // Runs over the whole history, so it also compares the last level of each pass with the
        // first of the next, where a new list could bring the same level back.
        for (size_t i = 1; i < played.size(); ++i)
            ASSERT_NE(played[i], played[i - 1]) << "win " << i << " replays the level just won";
        std::sort(later.begin(), later.end());
        // Removes only neighbouring duplicates, hence the sort before it. What is left is the set
        // of levels played, so a missing level fails the comparison just as an unwanted one does.
        later.erase(std::unique(later.begin(), later.end()), later.end());
        ASSERT_EQ(later, looped) << "after the first pass exactly the looped levels play";
    }
}

// With two levels looped, as 1 and 3 are in a catalogue of 5 with introductions 2 and 4, the two
// must alternate, which leaves the shuffle no freedom at a pass's end.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, Loop,
    ::testing::Values(LoopCase{"ShippedThirtyShuffled", 30, 2, {0, 1, 2, 5, 7, 11}, true},
                      LoopCase{"TenTwoTutorialsShuffled", 10, 2, {}, true},
                      LoopCase{"TwoLeftShuffled", 5, 1, {2, 4}, true},
                      LoopCase{"ThreeLeftShuffledIntroductionLast", 6, 2, {3, 5}, true},
                      // Entry 7 mod 4 = 3 of the ordered run 1, 3, 5, 6 is level 6, the last one won.
                      LoopCase{"SevenOrderedLastLevelWouldComeAgain", 7, 1, {2, 4}, false},
                      LoopCase{"FiveOrderedTwoTutorials", 5, 2, {}, false},
                      LoopCase{"TwoLeftOrdered", 4, 0, {0, 2}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A save from before the introductions were marked: its list still holds them
// and plays on by the same rule until its pass ends; the next pass leaves them out.
TEST_F(Progression, AnOlderLoopListPlaysOnUntilItsPassEndsAndTheNextLeavesTheIntroductionsOut) {
    Boot();
    // Comes before the old list is stored, because it writes a natural list itself. It also gives
    // the manager the introductions that the next pass has to leave out.
    StartCatalogue(10, 2, true, {2, 5});
    LevelList old;
    old.levels = {7, 2, 9, 5, 3, 8, 4, 6};
    store->SetString("LevelList", old.ToJson());
    store->SetInt("Level", 12);
    std::vector<int> played;
    // Six wins finish the old pass, "Level" 12 to 17, and fourteen more run through the six levels
    // that are left: 3, 4, 6, 7, 8 and 9.
    for (int win = 0; win < 20; ++win) {
        played.push_back(NextPlayed(10));
        EventRunner::LevelSuccess();
    }
    // Level 12 plays entry 12 mod 8 = 4 of the old list; the pass ends at 18.
    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 6), (std::vector<int>{3, 8, 4, 6, 7, 2}));
    // Starts at the first level of the new pass, so the comparison with the previous one also
    // spans the change of lists.
    for (size_t i = 6; i < played.size(); ++i) {
        EXPECT_NE(played[i], 2) << i;
        EXPECT_NE(played[i], 5) << i;
        EXPECT_NE(played[i], played[i - 1]) << i;
    }
}

// After three wins "Level" is 3, and 3 mod 3 = 0 leads back to the first entry.
TEST_F(Progression, ThreeLevelCatalogueReplaysLevelZeroAfterItsPass) {
    Boot();
    StartCatalogue(3, 0, false);
    for (int i = 0; i < 3; ++i) EventRunner::LevelSuccess();
    EXPECT_EQ(StoredLevel(), 3);
    EXPECT_EQ(NextPlayed(3), 0);
}

// Wins are counted as they are raised, with no check that they belong to different levels. Whoever
// raises LevelSuccess must therefore do so once per level won.
TEST_F(Progression, SuccessRaisedTwiceForOneLevelAdvancesTwice) {
    Boot();
    StartCatalogue(10, 2, false);
    EventRunner::LevelSuccess();
    EventRunner::LevelSuccess();
    EXPECT_EQ(StoredLevel(), 2);
}

TEST_F(Progression, AnUnreadableListAtAWinIsTakenAsTheNaturalOrderWithOneWarning) {
    struct Case {
        int levelBefore;
        bool passEnds;
    };
    // One win in the middle of a pass and one that ends it: the first must leave the broken text
    // as it is, the second replaces it.
    for (const Case& c : {Case{0, false}, Case{2, true}}) {
        TearDown();  // a fresh run for each case
        SetUp();
        Boot();
        StartCatalogue(3, 1, false);
        store->SetInt("Level", c.levelBefore);
        // JSON cut off in the middle of the array, as valid text could not reach the fallback.
        store->SetString("LevelList", "{\"levels\":[");
        // Drops what booting and loading logged, so that the count below covers the win alone.
        app->Log().ClearCaptured();
        EventRunner::LevelSuccess();
        EXPECT_EQ(StoredLevel(), c.levelBefore + 1);
        int warnings = 0;
        for (const auto& line : app->Log().Captured())
            warnings += line.find("\"LevelList\" is unreadable") != std::string::npos;
        EXPECT_EQ(warnings, 1) << "Level " << c.levelBefore;
        // Read as [0,1,2]: the third win ends the pass and stores the levels after
        // the tutorial, level 2 just won away from entry 3 mod 2 = 1, which plays next.
        EXPECT_EQ(store->GetString("LevelList"), c.passEnds ? "{\"levels\":[2,1]}" : "{\"levels\":[")
            << "Level " << c.levelBefore;
    }
}

TEST_F(Progression, LosingOrRestartingLeavesBothKeysAlone) {
    Boot();
    StartCatalogue(10, 2, true);
    EventRunner::LevelSuccess();
    // Taken after one win, and over all keys, so a write of any kind by a loss or a restart would
    // show.
    const int writes = store->TotalWrites();
    EventRunner::LevelFail();
    EventRunner::LevelRestart();
    EXPECT_EQ(store->TotalWrites(), writes);
    EXPECT_EQ(StoredLevel(), 1);
}

// Notes in the journal when it is told that the scene has loaded, so its place relative to
// LevelStart can be checked. The journal is borrowed and has to be alive whenever the callback
// runs.
class LevelComponent : public Corvanta::Managers::Game::HXBehaviour {
public:
    explicit LevelComponent(Journal* journal) : journal_(journal) {}
    void OnSceneLoadComplete() override { journal_->push_back("component"); }

private:
    Journal* journal_;
};

TEST_F(Progression, LevelLoadedInitializesComponentsThenStartsTheLevel) {
    Boot();
    Journal journal;
    app->Scenes().ActiveScene()->CreateObject("Countdown").AddComponent<LevelComponent>(&journal);
    Probe start(&journal, "LevelStart");
    int levelNumber = -1;
    // The cast to a reference throws on any other payload, so a LevelStart without its number
    // cannot pass unnoticed.
    start.onCall = [&](EventArgs* args) { levelNumber = dynamic_cast<IntArgs&>(*args).value; };
    Bus().Register(EventTypes::LevelStart, start.Handler(), false);
    store->SetInt("Level", 6);

    // The values differ from one another and from the stored level 6, so a mixed-up field would
    // show in the checks below.
    LevelLoadedArgs args(3, 12, true, false, true);
    Bus().InvokeEvent(EventTypes::LevelLoaded, &args);
    EXPECT_EQ(journal, (Journal{"component", "LevelStart"}));
    EXPECT_EQ(levelNumber, 6);
    EXPECT_EQ(Game().tutorialLevelCount, 3);
    EXPECT_EQ(Game().totalLevelCount, 12);
    EXPECT_TRUE(Game().shuffle);

    // Any other payload still starts the level and leaves the catalogue fields as they were.
    journal.clear();
    // A payload of another type and a null one are both tried. The fields must still hold 3, 12
    // and true from the first event.
    IntArgs other(1);
    Bus().InvokeEvent(EventTypes::LevelLoaded, &other);
    Bus().InvokeEvent(EventTypes::LevelLoaded, nullptr);
    EXPECT_EQ(journal, (Journal{"component", "LevelStart", "component", "LevelStart"}));
    EXPECT_EQ(Game().tutorialLevelCount, 3);
    EXPECT_EQ(Game().totalLevelCount, 12);
    EXPECT_TRUE(Game().shuffle);
}

TEST_F(Progression, LevelSceneBecomesActiveUnlessTheManagerSceneLightingIsKept) {
    app->Scenes().Register("Level3", "Scenes/Levels/Level3.scene", [](Engine::Scene&) {});
    Boot();
    Engine::Scene* managerScene = app->Scenes().Find("ManagerScene");
    Engine::Scene& level = app->Scenes().LoadScene("Level3", Engine::LoadSceneMode::Additive);
    // The test loads the scene directly, so it also has to record the path itself.
    Hub().lastLoadedScene = "Scenes/Levels/Level3.scene";

    // The last argument decides: true keeps the manager scene active, false hands over to the
    // level. The keeping case goes first, while the manager scene is still the active one.
    LevelLoadedArgs keepManagerLight(0, 3, false, true, true);
    Bus().InvokeEvent(EventTypes::LevelLoaded, &keepManagerLight);
    EXPECT_EQ(app->Scenes().ActiveScene(), managerScene);

    LevelLoadedArgs useLevelLight(0, 3, false, true, false);
    Bus().InvokeEvent(EventTypes::LevelLoaded, &useLevelLight);
    EXPECT_EQ(app->Scenes().ActiveScene(), &level);
}

TEST_F(Progression, LevelEndReloadsTheLoaderSceneAndSwitchesTheCountdownBackOn) {
    Boot();
    EXPECT_FALSE(TimeOut().ActiveSelf());
    EventRunner::LevelRestart();
    // Booting already loaded the loader scene once, so a restart makes it two.
    EXPECT_EQ(loaderLoads, 2);
    EXPECT_TRUE(TimeOut().ActiveSelf());
    // Switched off again by hand, otherwise the check after LevelFinish would pass on what the
    // restart did.
    TimeOut().SetActive(false);
    EventRunner::LevelFinish();
    EXPECT_EQ(loaderLoads, 3);
    EXPECT_TRUE(TimeOut().ActiveSelf());
}

TEST_F(Progression, StartGameReportsTheLevelStartsItAndDetachesFromHoldStart) {
    Boot();
    store->SetInt("Level", 5);
    Probe start;
    Bus().Register(EventTypes::LevelStart, start.Handler(), false);
    // The test itself ties StartGame to the hold. StartGame then removes this handler, so of the
    // two holds raised below only the first starts and reports the level.
    Bus().Register(EventTypes::OnHoldStart, Bind<&Corvanta::Managers::GameManager::StartGame>(&Game()),
                   false);

    EventRunner::HoldStart(nullptr);
    EventRunner::HoldStart(nullptr);
    const auto& reports = Engine::System<Engine::PublisherSdk>().Reports();
    // Has to stop the test on a wrong count, because the next lines read the first report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Engine::PublisherSdk::ReportKind::LevelStarted);
    EXPECT_EQ(reports[0].level, 5);
    EXPECT_EQ(reports[0].customText, "");
    EXPECT_EQ(start.calls, 1);
    EXPECT_EQ(Bus().HandlerCount(EventTypes::OnHoldStart), 0u);
}

// The exact text matters, as other tests compare the stored string itself. Reading is more lenient
// and accepts spaces, but an entry that is not a number or an empty text is refused.
TEST(LevelListText, IsWrittenWithoutSpacesAndReadBack) {
    LevelList list;
    list.levels = {5, 2, 9};
    EXPECT_EQ(list.ToJson(), R"({"levels":[5,2,9]})");
    LevelList read;
    std::string error;
    ASSERT_TRUE(LevelList::FromJson(R"({ "levels" : [ 0, 1, 2 ] })", read, error)) << error;
    EXPECT_EQ(read.levels, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(LevelList{}.ToJson() == R"({"levels":[]})");
    EXPECT_FALSE(LevelList::FromJson("{\"levels\":[1,\"x\"]}", read, error));
    EXPECT_FALSE(LevelList::FromJson("", read, error));
}

}  // namespace
