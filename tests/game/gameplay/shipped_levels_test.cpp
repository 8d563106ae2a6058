// Every shipped level, played by the bot at a person's pace: won, the levels
// that teach quick, the acts and hard levels where the plan puts them.

#include <algorithm>

#include <gtest/gtest.h>

#include "game/autoplay/level_trial.h"
#include "game/scenes/game_config.h"
#include "tools/level_check/level_check.h"

namespace {

using namespace Socketfall;

const GameConfig& Shipped() {
    static const GameConfig config = GameConfig::Load(SOCKETFALL_DATA);
    return config;
}

std::vector<size_t> ShippedIndices() {
    std::vector<size_t> indices(Shipped().levels.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = i;
    return indices;
}

bool Introduces(size_t index) {
    const auto& intros = Shipped().catalogue.introductionLevels;
    return std::find(intros.begin(), intros.end(), static_cast<int32_t>(index)) != intros.end();
}

// The first act teaches the moves; every later act opens with a level of its
// own for one new idea, with a hint, and has its hard levels five to eight
// apart, each followed by an easier one.
TEST(ShippedLevels, AHundredAndTwentyLevelsInActsEachOpeningWithANewIdeaAndItsHardLevelsSpacedOut) {
    const auto& levels = Shipped().levels;
    ASSERT_GE(levels.size(), 120u);
    int lastAct = 1;
    long lastHard = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelData& level = *levels[i];
        EXPECT_GE(level.act, lastAct) << level.file << ": acts run in order";
        EXPECT_LE(level.act, lastAct + 1) << level.file << ": no act is skipped";
        if (level.act != lastAct) {
            EXPECT_TRUE(Introduces(i)) << level.file << " opens act " << level.act << " with its new idea";
            EXPECT_FALSE(level.hint.empty()) << level.file << " says what is new";
            EXPECT_FALSE(level.hard) << level.file;
        }
        lastAct = level.act;
        if (!level.hard) continue;
        EXPECT_GT(level.act, 1) << level.file << ": the first act only teaches";
        if (lastHard >= 0) {
            const long gap = static_cast<long>(i) - lastHard;
            EXPECT_GE(gap, 5) << level.file << ": hard levels too close";
            EXPECT_LE(gap, 8) << level.file << ": too long without a hard level";
        }
        lastHard = static_cast<long>(i);
        if (i + 1 < levels.size()) {
            const LevelFigures hard = Figures(level), next = Figures(*levels[i + 1]);
            EXPECT_LT(next.sockets, hard.sockets)
                << levels[i + 1]->file << " should ease off after a hard level";
            EXPECT_FALSE(levels[i + 1]->hard);
        }
    }
    EXPECT_GE(lastAct, 8);
    EXPECT_LE(static_cast<long>(levels.size()) - lastHard, 8) << "the last stretch has its hard level";
}

TEST(ShippedLevels, TheFirstThreeLevelsEachTeachOneNewIdea) {
    const auto& levels = Shipped().levels;
    ASSERT_GE(levels.size(), 3u);
    const LevelFigures first = Figures(*levels[0]), second = Figures(*levels[1]), third = Figures(*levels[2]);
    // One stage, one plug per shape.
    EXPECT_EQ(first.stages, 1u);
    EXPECT_EQ(first.shapes, first.sockets);
    // The same shape in more than one socket.
    EXPECT_EQ(second.stages, 1u);
    EXPECT_LT(second.shapes, second.sockets);
    // A second stage behind the first, whose plugs wait on the shelf meanwhile.
    EXPECT_EQ(third.stages, 2u);
    EXPECT_GT(third.decoys, 0u);
    EXPECT_EQ(third.shapes, third.sockets);
}

class ShippedLevelAtHumanPace : public ::testing::TestWithParam<size_t> {};

// A person wins every level; one that teaches (the first act, or a level that
// brings in an idea) takes under a quarter of the countdown. How much of it the
// others take is the curve level_check --report weighs over several people.
TEST_P(ShippedLevelAtHumanPace, IsWonAndATeachingLevelIsQuick) {
    const size_t index = GetParam();
    const LevelData& level = *Shipped().levels[index];
    const LevelTrial trial = PlayLevelTrial(Shipped(), index, AutoplayPace::Human);
    ASSERT_TRUE(trial.won) << level.file;
    if (level.act <= 1 || Introduces(index)) {
        EXPECT_LT(trial.seconds, 30.0f) << level.file << " teaches";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelAtHumanPace, ::testing::ValuesIn(ShippedIndices()),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

TEST(ShippedLevels, TheHumanPaceBotMissesSomeDropsAndStillWins) {
    // A level with many plugs: about one drop in ten is aimed off and retried.
    int misses = 0, won = 0;
    for (size_t index : {size_t(11), size_t(17), size_t(23), size_t(28)}) {
        if (index >= Shipped().levels.size()) continue;
        const LevelTrial trial = PlayLevelTrial(Shipped(), index, AutoplayPace::Human);
        misses += trial.misses;
        won += trial.won ? 1 : 0;
    }
    EXPECT_EQ(won, 4);
    EXPECT_GE(misses, 2);
}

}  // namespace
