// The human model against a careful person who played levels 1, 6, 12, 18, 24
// and 29 of the thirty-level set with real drags: countdown seconds used at the
// win. The levels are kept here as they were then, so the check does not move
// when the shipped levels change.

#include <string>

#include <gtest/gtest.h>

#include "game/autoplay/level_trial.h"
#include "game/scenes/game_config.h"

namespace Socketfall {
namespace {

struct Played {
    const char* file;
    float seconds;
};
void PrintTo(const Played& c, std::ostream* os) {
    *os << c.file;
}

class HumanModelCalibration : public ::testing::TestWithParam<Played> {};

TEST_P(HumanModelCalibration, TheMedianPersonIsWithinAQuarterOfTheCarefulPlayer) {
    GameConfig config = GameConfig::Load(SOCKETFALL_DATA);
    config.levels = {std::make_shared<const LevelData>(LevelData::Load(CALIBRATION_DIR, GetParam().file))};
    const PaceFigures median = PlayLevelTrials(config, 0, AutoplayPace::Human, 5);
    ASSERT_EQ(median.won, median.played);
    EXPECT_GE(median.medianSeconds, GetParam().seconds * 0.75f);
    EXPECT_LE(median.medianSeconds, GetParam().seconds * 1.25f);
    // The slower person takes longer on every level.
    const PaceFigures slow = PlayLevelTrials(config, 0, AutoplayPace::HumanSlow, 5);
    if (slow.won > 0) {
        EXPECT_GT(slow.medianSeconds, median.medianSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CarefulPlayer, HumanModelCalibration,
    ::testing::Values(Played{"calibration/01.json", 3.0f}, Played{"calibration/06.json", 18.0f},
                      Played{"calibration/12.json", 23.0f}, Played{"calibration/18.json", 30.0f},
                      Played{"calibration/24.json", 37.0f}, Played{"calibration/29.json", 36.0f}),
    [](const auto& info) { return "Level" + std::string(info.param.file).substr(12, 2); });

}  // namespace
}  // namespace Socketfall
