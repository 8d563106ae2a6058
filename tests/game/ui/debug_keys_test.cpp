// The developer's keys: off for a player; with --debug-keys, W wins only a
// level in play with no panel over it, so it never ends a level twice or wins
// one the player has not seen.

#include "tests/game/ui/level_moment_fixture.h"

#include "engine/storage/key_value_store.h"

namespace GameplayTest {
namespace {

struct WinKeyCase {
    const char* name;
    Moment moment;
    /// The pause card is brought up with the cog before W.
    bool underThePauseCard;
    /// W raises a LevelSuccess.
    bool wins;
};

void PrintTo(const WinKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class WinKeyTest : public LevelMomentTest, public ::testing::WithParamInterface<WinKeyCase> {};

TEST_P(WinKeyTest, WinsOnlyALevelInPlayWithNoPanelOverIt) {
    const WinKeyCase& c = GetParam();
    ReachTheMoment(c.moment);
    if (c.underThePauseCard) {
        Tap(*Menu().gamePanel->settingsButton);
        WatchUntilSettled(Settings());
    }
    const int wins = raised[EventTypes::LevelSuccess];
    const int level = app->Store().GetInt("Level", 0);
    Key(Engine::Key::W);
    WatchSeconds(0.5);
    EXPECT_EQ(raised[EventTypes::LevelSuccess] - wins, c.wins ? 1 : 0);
    EXPECT_EQ(app->Store().GetInt("Level", 0) - level, c.wins ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WinKeyTest,
    ::testing::Values(WinKeyCase{"DuringPlay", Moment::DuringPlay, false, true},
                      WinKeyCase{"UnderThePauseCard", Moment::DuringPlay, true, false},
                      WinKeyCase{"OnTheWinPanel", Moment::OnTheWinPanel, false, false},
                      WinKeyCase{"OnTheFailPanel", Moment::OnTheFailPanel, false, false},
                      WinKeyCase{"WhileTheIrisCloses", Moment::WhileTheIrisCloses, false, false},
                      WinKeyCase{"WhileTheIrisIsClosed", Moment::WhileTheIrisIsClosed, false, false},
                      WinKeyCase{"DuringTheLoadWait", Moment::DuringTheLoadWait, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

using PlayerKeysTest = LevelMomentTest;

TEST_F(PlayerKeysTest, WithoutTheFlagWAndMDoNothing) {
    Menu().debugKeys = false;
    Key(Engine::Key::M);
    Key(Engine::Key::W);
    WatchSeconds(0.5);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 0);
    EXPECT_EQ(raised[EventTypes::CurrencyEarned], 0);
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(InPlay());
}

}  // namespace
}  // namespace GameplayTest
