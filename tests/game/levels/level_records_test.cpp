// A level's stars and best time: the thresholds every level gets, the stars a
// win earns by them, the records a win keeps (never lowered), and the repair
// at start of record values the game cannot use.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/memory_store.h"
#include "game/levels/level_records.h"
#include "game/levels/save_repair.h"
#include "tests/game/game_test_support.h"

namespace {

using Socketfall::StarThresholds;

TEST(StarRule, ThresholdsFollowTheMedianWithFloorsAndACeiling) {
    struct Case {
        float median;
        float three, two;
    };
    const Case cases[] = {
        {2.8f, 10.0f, 20.0f},     // a tutorial level: the floors
        {10.0f, 15.0f, 25.0f},    // 1.5 and 2.5 times
        {37.5f, 57.0f, 94.0f},    // rounded up to whole seconds
        {50.0f, 75.0f, 110.0f},   // two stars stop 10 s before the end of an attempt
        {90.0f, 110.0f, 110.0f},  // and three never lies past two
    };
    for (const Case& c : cases) {
        const StarThresholds t = Socketfall::StarThresholdsForMedian(c.median);
        EXPECT_FLOAT_EQ(t.threeStars, c.three) << c.median;
        EXPECT_FLOAT_EQ(t.twoStars, c.two) << c.median;
    }
}

TEST(StarRule, ALevelWithoutStarsTakesTheRuleAtTwoAndAHalfSecondsASocketAndAnAuthoredOneKeepsItsOwn) {
    Socketfall::LevelData level;
    level.stages.resize(2);
    level.stages[0].sockets.resize(5);
    level.stages[1].sockets.resize(3);  // 8 sockets: a median of 20 s
    StarThresholds t = Socketfall::StarThresholdsOf(level);
    EXPECT_FLOAT_EQ(t.threeStars, 30.0f);
    EXPECT_FLOAT_EQ(t.twoStars, 50.0f);
    level.stars = StarThresholds{12.0f, 40.0f};
    t = Socketfall::StarThresholdsOf(level);
    EXPECT_FLOAT_EQ(t.threeStars, 12.0f);
    EXPECT_FLOAT_EQ(t.twoStars, 40.0f);
}

TEST(StarRule, AWinEarnsThreeTwoOrOneStarByTheSecondsItUsed) {
    const StarThresholds t{10.0f, 20.0f};
    const std::pair<float, int> cases[] = {{0.0f, 3},  {9.9f, 3},  {10.0f, 3},  {10.01f, 2},
                                           {20.0f, 2}, {20.5f, 1}, {119.9f, 1}, {135.0f, 1}};
    for (auto [seconds, stars] : cases) EXPECT_EQ(Socketfall::StarsFor(seconds, t), stars) << seconds;
}

TEST(LevelRecords, KeysNameTheRecordAndTheCatalogueIndexWithoutSeparators) {
    EXPECT_EQ(Socketfall::StarsKey(0), "Stars0");
    EXPECT_EQ(Socketfall::BestTimeKey(29), "BestTime29");
    EXPECT_EQ(Socketfall::DailyStarsKey("20270103"), "DailyStars20270103");
    EXPECT_EQ(Socketfall::DailyBestTimeKey("20280229"), "DailyBestTime20280229");
}

TEST(LevelRecords, ADailyLevelsWinIsKeptUnderItsDateAndLeavesTheCatalogueLevelsRecordsAlone) {
    GameTest::CountingStore store;
    store.SetInt("Stars0", 1);
    store.SetFloat("BestTime0", 50.0f);
    const auto day = Socketfall::DailyRecordKeys("20270103");
    Socketfall::RecordWin(store, day, 2, 40.0f);
    const Socketfall::WinRecord again = Socketfall::RecordWin(store, day, 3, 31.5f);
    EXPECT_EQ(again.before.stars, 2);
    EXPECT_TRUE(again.newBestTime);
    EXPECT_EQ(store.GetInt("DailyStars20270103"), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("DailyBestTime20270103"), 31.5f);
    EXPECT_EQ(Socketfall::ReadLevelRecord(store, Socketfall::DailyRecordKeys("20270104")).stars, 0)
        << "another day starts without records";
    EXPECT_EQ(store.GetInt("Stars0"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("BestTime0"), 50.0f);
    EXPECT_EQ(store.Writes("Stars0") + store.Writes("BestTime0"), 2) << "written by the test alone";
}

TEST(LevelRecords, EachRecordKeepsTheBestOfEveryWinAndAWorseReplayWritesNothing) {
    struct Win {
        int stars;
        float seconds;
        int starsAfter;
        float bestAfter;
        bool newBest;
        int writes;  // store writes this win makes
    };
    const Win wins[] = {
        {2, 30.0f, 2, 30.0f, true, 2},   // the first win sets both
        {1, 45.0f, 2, 30.0f, false, 0},  // slower and fewer: nothing changes
        {2, 25.0f, 2, 25.0f, true, 1},   // faster, as many stars: the time alone
        {3, 25.5f, 3, 25.0f, false, 1},  // more stars (thresholds of an update) but slower: the stars alone
        {3, 25.0f, 3, 25.0f, false, 0},  // a tie is not a new best
    };
    GameTest::CountingStore store;
    store.SetInt("Stars4", 0);  // another level's records stay as they are
    store.SetFloat("BestTime4", 9.0f);
    int writes = store.TotalWrites();
    for (const Win& w : wins) {
        SCOPED_TRACE(w.seconds);
        const Socketfall::WinRecord record = Socketfall::RecordWin(store, 7, w.stars, w.seconds);
        EXPECT_EQ(record.after.stars, w.starsAfter);
        ASSERT_TRUE(record.after.bestTime.has_value());
        EXPECT_FLOAT_EQ(*record.after.bestTime, w.bestAfter);
        EXPECT_EQ(record.newBestTime, w.newBest);
        EXPECT_EQ(store.TotalWrites() - writes, w.writes);
        writes = store.TotalWrites();
        const Socketfall::LevelRecord stored = Socketfall::ReadLevelRecord(store, 7);
        EXPECT_EQ(stored.stars, w.starsAfter);
        EXPECT_FLOAT_EQ(stored.bestTime.value_or(-1.0f), w.bestAfter);
    }
    EXPECT_EQ(store.GetInt("Stars4"), 0);
    EXPECT_FLOAT_EQ(store.GetFloat("BestTime4"), 9.0f);
}

TEST(LevelRecords, ASaveWithoutRecordsReadsAsNoneAndUnusableValuesAsNoneToo) {
    Engine::MemoryStore store;
    store.SetInt("Level", 12);  // an old save: progress, no records
    Socketfall::LevelRecord record = Socketfall::ReadLevelRecord(store, 3);
    EXPECT_EQ(record.stars, 0);
    EXPECT_FALSE(record.bestTime.has_value());
    store.SetString("Stars3", "three");
    store.SetFloat("BestTime3", -2.0f);
    record = Socketfall::ReadLevelRecord(store, 3);
    EXPECT_EQ(record.stars, 0);
    EXPECT_FALSE(record.bestTime.has_value());
    // A win over them writes sound values in their place.
    Socketfall::RecordWin(store, 3, 2, 40.0f);
    EXPECT_EQ(store.GetInt("Stars3"), 2);
    EXPECT_FLOAT_EQ(store.GetFloat("BestTime3"), 40.0f);
}

// A damaged value is kept aside with one line; one that plainly holds a number of the wrong type
// (the float 5.0, the string "5") is read as that number, anything else starts afresh.
TEST(SaveRepair, DamagedValuesAreKeptAsideWithOneLineEachAndSoundOnesStay) {
    using Engine::StoredValue;
    struct Case {
        std::string key;
        StoredValue value;
        std::string problem;                               // empty: sound, left alone
        std::optional<StoredValue> readAs = std::nullopt;  // what a plainly whole value is repaired to
    };
    const std::vector<Case> cases = {
        {"Level", StoredValue{5.0f}, "it holds the float 5.000000, not an int", StoredValue{5}},
        {"Currency0", StoredValue{std::string("1234")}, "it holds the string \"1234\", not an int",
         StoredValue{1234}},
        {"Currency1", StoredValue{std::string("12.5")}, "not an int"},
        {"Currency2", StoredValue{std::string("5 coins")}, "not an int"},
        {"Currency3", StoredValue{3.0e10f}, "not an int"},
        {"Stars7", StoredValue{std::string("3")}, "it holds the string \"3\", not an int", StoredValue{3}},
        {"Stars8", StoredValue{4}, "it holds the int 4, outside 0 to 3 stars"},
        {"Stars9", StoredValue{-1}, "outside 0 to 3 stars"},
        {"Stars10", StoredValue{2.0f}, "it holds the float 2.000000, not an int", StoredValue{2}},
        {"Stars11", StoredValue{std::string("7")}, "not an int"},
        {"BestTime7", StoredValue{30}, "it holds the int 30, not a float", StoredValue{30.0f}},
        {"BestTime8", StoredValue{-0.5f}, "below 0"},
        {"BestTime9", StoredValue{std::string("12.5")}, "not a float", StoredValue{12.5f}},
        {"Stars0", StoredValue{0}, ""},
        {"Stars1", StoredValue{3}, ""},
        {"BestTime1", StoredValue{0.0f}, ""},
        {"BestTime2", StoredValue{131.5f}, ""},
        {"StarsOfTheShow", StoredValue{std::string("not ours")}, ""},
        // A daily level's records, under its date, by the same rules.
        {"DailyStars20270103", StoredValue{5}, "it holds the int 5, outside 0 to 3 stars"},
        {"DailyStars20270104", StoredValue{std::string("2")}, "not an int", StoredValue{2}},
        {"DailyBestTime20270103", StoredValue{30}, "it holds the int 30, not a float", StoredValue{30.0f}},
        {"DailyBestTime20270105", StoredValue{-1.0f}, "below 0"},
        {"DailyStars20280229", StoredValue{3}, ""},
        {"DailyBestTime20280229", StoredValue{41.5f}, ""},
        {"DailyStars2027", StoredValue{std::string("not a date")}, ""},
        {"DailyBestTimeToday", StoredValue{7}, ""},
        // A balance is never below zero in play.
        {"Currency4", StoredValue{-50}, "it holds the int -50, below 0"},
        {"Currency5", StoredValue{0}, ""},
        {"Currency6", StoredValue{1000000}, ""},
    };
    Engine::MemoryStore store;
    for (const Case& c : cases) store.Set(c.key, c.value);
    Engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    const std::vector<std::string>& lines = log.Captured();
    int damaged = 0;
    for (const Case& c : cases) damaged += !c.problem.empty();
    EXPECT_EQ(Socketfall::RepairStoredProgress(store, log), damaged);
    EXPECT_EQ(lines.size(), static_cast<size_t>(damaged));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.problem.empty()) {
            EXPECT_TRUE(store.HasKey(c.key));
            EXPECT_FALSE(store.HasKey(c.key + ".damaged"));
            continue;
        }
        if (c.readAs) {
            ASSERT_TRUE(store.HasKey(c.key));
            EXPECT_EQ(*store.Find(c.key), *c.readAs);
        } else {
            EXPECT_FALSE(store.HasKey(c.key));
        }
        ASSERT_TRUE(store.HasKey(c.key + ".damaged"));
        EXPECT_EQ(*store.Find(c.key + ".damaged"), c.value) << "the old value is kept as it was";
        size_t mentions = 0;
        for (const std::string& line : lines)
            mentions += line.find("stored \"" + c.key + "\" is damaged (") != std::string::npos &&
                        line.find(c.problem) != std::string::npos &&
                        (line.find("it is read as") != std::string::npos) == c.readAs.has_value();
        EXPECT_EQ(mentions, 1u);
    }
    EXPECT_EQ(Socketfall::RepairStoredProgress(store, log), 0) << "a repaired save starts without a word";
}

// A key that is not the game's but looks like one of its own with a character damaged is named,
// when the save lacks the real one; it is left as it is.
TEST(SaveRepair, KeysThatLookLikeADamagedGameKeyAreReported) {
    struct Case {
        std::string key;
        std::string lookalike;  // empty: not reported
    };
    const std::vector<Case> cases = {
        {"Curre#cy0", "Currency0"},  {"Levl", "Level"},
        {"Stors3", "Stars3"},        {"BestTyme12", "BestTime12"},
        {"MusicStat", "MusicState"}, {"Currency0.damaged", ""},
        {"PlayerName", ""},          {"Lev", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Engine::MemoryStore store;
        store.SetInt(c.key, 1234);
        Engine::Log log;
        log.SetConsole(false);
        log.SetCapture(true);
        EXPECT_EQ(Socketfall::RepairStoredProgress(store, log), 0);
        EXPECT_EQ(store.GetInt(c.key), 1234);
        if (c.lookalike.empty()) {
            EXPECT_TRUE(log.Captured().empty());
            continue;
        }
        ASSERT_EQ(log.Captured().size(), 1u);
        EXPECT_NE(log.Captured()[0].find("\"" + c.key + "\""), std::string::npos) << log.Captured()[0];
        EXPECT_NE(log.Captured()[0].find("damaged \"" + c.lookalike + "\""), std::string::npos)
            << log.Captured()[0];
        // With the real key present, the stray one is just another key.
        store.SetInt(c.lookalike, 1);
        log.ClearCaptured();
        Socketfall::RepairStoredProgress(store, log);
        for (const std::string& line : log.Captured())
            EXPECT_EQ(line.find("\"" + c.key + "\""), std::string::npos) << line;
    }
}

}  // namespace
