// Every shipped level, played by the bot at a person's pace: won with time to
// spare, and the first act gentle up to its first hard level.

#include <gtest/gtest.h>

#include "tools/autoplay/level_trial.h"
#include "tools/level_check/level_check.h"
#include "game/scenes/game_config.h"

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

size_t FirstHard() {
    const auto& levels = Shipped().levels;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i]->hard) return i;
    return levels.size();
}

TEST(ShippedLevels, ThirtyLevelsInThreeActsWithAHardLevelEveryFiveToEightFollowedByAnEasierOne) {
    const auto& levels = Shipped().levels;
    ASSERT_GE(levels.size(), 30u);
    int lastAct = 1;
    long lastHard = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelData& level = *levels[i];
        EXPECT_GE(level.act, lastAct) << level.file << ": acts run in order";
        EXPECT_LE(level.act, 3) << level.file;
        lastAct = level.act;
        if (!level.hard) continue;
        const long gap = static_cast<long>(i) - lastHard;
        EXPECT_GE(gap, 5) << level.file << ": hard levels too close";
        EXPECT_LE(gap, 8) << level.file << ": too long without a hard level";
        lastHard = static_cast<long>(i);
        if (i + 1 < levels.size()) {
            const LevelFigures hard = Figures(level), next = Figures(*levels[i + 1]);
            EXPECT_LT(next.sockets, hard.sockets)
                << levels[i + 1]->file << " should ease off after a hard level";
            EXPECT_FALSE(levels[i + 1]->hard);
        }
    }
    EXPECT_EQ(lastAct, 3);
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

TEST_P(ShippedLevelAtHumanPace, IsWonWithThirtySecondsLeft) {
    const size_t index = GetParam();
    const LevelData& level = *Shipped().levels[index];
    const LevelTrial trial = PlayLevelTrial(Shipped(), index, AutoplayPace::Human);
    ASSERT_TRUE(trial.won) << level.file;
    EXPECT_GE(trial.timeLeft, 30.0f) << level.file;
    if (index < FirstHard())
        EXPECT_LE(trial.seconds, 45.0f) << level.file << " comes before the first hard level";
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
