// A level change under way (from the press on Next, Retry or Restart until
// the iris opens on the next attempt): nothing the player does or the level
// does then may pause the game under the iris, end the level being left, or
// bring the old attempt's panel over the new one.

#include "tests/game/ui/level_moment_fixture.h"

#include "engine/storage/key_value_store.h"

namespace GameplayTest {
namespace {

struct CogCase {
    const char* name;
    Moment moment;
    /// The press opens the settings panel (it is ignored while the level changes).
    bool pauses;
};

void PrintTo(const CogCase& c, std::ostream* os) {
    *os << c.name;
}

class CogPressTest : public LevelMomentTest, public ::testing::WithParamInterface<CogCase> {};

// A press where the cog is, whether or not the iris already covers it.
TEST_P(CogPressTest, ThePlayerAlwaysGetsBackToPlay) {
    const CogCase& c = GetParam();
    ReachTheMoment(c.moment);
    // Only the pause this press brings counts (a restart is reached through the card).
    sawPause = false;
    Tap(*Menu().gamePanel->settingsButton);
    PlayOn();
    EXPECT_TRUE(InPlay()) << "time scale " << TimeScale() << ", settings open " << Settings().IsOpen()
                          << ", iris width " << IrisWidth();
    EXPECT_EQ(sawPause, c.pauses);
    EXPECT_LT(longestStuck, 60) << "frames the game stood still with no panel the player could close";
    EXPECT_LT(longestShut, 3 * 60) << "frames the iris stayed closed";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CogPressTest,
    ::testing::Values(
        CogCase{"DuringPlay", Moment::DuringPlay, true},
        CogCase{"AsTheIrisBeginsToCloseOnARestart", Moment::AsTheIrisBeginsToCloseOnARestart, false},
        CogCase{"WhileTheIrisClosesOnARestart", Moment::WhileTheIrisClosesOnARestart, false},
        CogCase{"WhileTheIrisIsClosed", Moment::WhileTheIrisIsClosed, false},
        CogCase{"DuringTheLoadWait", Moment::DuringTheLoadWait, false},
        CogCase{"WhileTheIrisOpensTheCoverStillTakesThePress", Moment::WhileTheIrisOpens, false}),
    [](const auto& info) { return std::string(info.param.name); });

/// How the player leaves the level while its last seat is still settling.
enum class Leave { CardRestart, FocusThenCardRestart };

struct RaceCase {
    const char* name;
    Leave leave;
};

void PrintTo(const RaceCase& c, std::ostream* os) {
    *os << c.name;
}

class WinRacesRestartTest : public LevelMomentTest, public ::testing::WithParamInterface<RaceCase> {};

// The last plug goes in and the player restarts before its stage has fallen:
// the stage falls under the closing iris. The restart wins: the same level
// comes back, the stored level stays, and no win panel comes over the new attempt.
TEST_P(WinRacesRestartTest, TheRestartReplaysTheSameLevel) {
    const RaceCase& c = GetParam();
    DragUntilTaken(PlugOf(ShapeType::Cube), SocketFor(ShapeType::Cube));
    DragUntilTaken(PlugOf(ShapeType::Circle), SocketFor(ShapeType::Circle));
    ASSERT_EQ(raised[EventTypes::StageDropped], 0) << "the stage fell before the restart could race it";
    if (c.leave == Leave::FocusThenCardRestart) {
        Focus(false);
        Watch();
        Focus(true);
    } else {
        Tap(*Menu().gamePanel->settingsButton);
    }
    WatchUntilSettled(Settings());
    Tap(Button(Settings(), "RestartButton"));
    WatchUntil(EventTypes::LevelRestart, 1);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 0) << "a level being left was won";
    EXPECT_EQ(app->Store().GetInt("Level", 0), 0) << "the restart moved the stored level on";
    WatchUntil(EventTypes::LoadSceneFinish, 2);
    // Long past the win panel's delay: the new attempt stays in play.
    WatchSeconds(4.0);
    EXPECT_FALSE(Menu().successPanel->GetGameObject().ActiveInHierarchy()) << "the old win's panel came up";
    EXPECT_TRUE(InPlay());
    EXPECT_EQ(raised[EventTypes::LevelFinish], 0);
}

INSTANTIATE_TEST_SUITE_P(Leaves, WinRacesRestartTest,
                         ::testing::Values(RaceCase{"CardRestart", Leave::CardRestart},
                                           RaceCase{"FocusThenCardRestart", Leave::FocusThenCardRestart}),
                         [](const auto& info) { return std::string(info.param.name); });

// The level is won while the settings card is up (its stage fell as the game
// slowed to a stop): the card's Restart then closes the card and the win
// stands, with its panel and its Next.
using CardAfterAWinTest = LevelMomentTest;

TEST_F(CardAfterAWinTest, RestartKeepsTheWin) {
    Tap(*Menu().gamePanel->settingsButton);
    WatchUntilSettled(Settings());
    // The win comes with the card up: the last stage fell as the game slowed to a stop.
    Corvanta::Managers::Events::EventRunner::LevelSuccess();
    Watch();
    ASSERT_EQ(app->Store().GetInt("Level", 0), 1);
    Tap(Button(Settings(), "RestartButton"));
    EXPECT_EQ(raised[EventTypes::LoadSceneStart], 0) << "the won level was restarted";
    EXPECT_FALSE(Settings().IsOpen());
    WatchUntilSettled(*Menu().successPanel);
    Tap(Button(*Menu().successPanel, "NextButton"));
    WatchUntil(EventTypes::LevelFinish, 1);
    EXPECT_EQ(raised[EventTypes::LevelRestart], 0);
    EXPECT_EQ(app->Store().GetInt("Level", 0), 1);
}

/// How the player brings the settings card up.
enum class Pause { Cog, FocusLost };

struct StartUpCase {
    const char* name;
    Pause pause;
    /// Seconds after the first level started; its load's second is not over yet.
    double after;
};

void PrintTo(const StartUpCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpRestartTest : public LevelMomentTest, public ::testing::WithParamInterface<StartUpCase> {
protected:
    void SetUp() override { Boot(); }
};

// At start-up the iris is open while the loader still waits out its second,
// so the card can come up and its Restart close the iris before that second
// ends. The first load finishing then must not open the iris over the
// restart: the same level comes back and its seated stage still wins it.
TEST_P(StartUpRestartTest, TheRestartReplaysALevelThatCanBeWon) {
    const StartUpCase& c = GetParam();
    WatchSeconds(c.after);
    ASSERT_EQ(raised[EventTypes::LoadSceneFinish], 0) << "the first load was over before the press";
    if (c.pause == Pause::Cog) {
        Tap(*Menu().gamePanel->settingsButton);
    } else {
        Focus(false);
        Watch();
        Focus(true);
    }
    WatchUntilSettled(Settings());
    Tap(Button(Settings(), "RestartButton"));
    WatchSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelRestart], 1) << "the restart was lost";
    EXPECT_EQ(raised[EventTypes::LevelStart], 2);
    PlayOn();
    ASSERT_TRUE(InPlay()) << "time scale " << TimeScale() << ", settings open " << Settings().IsOpen()
                          << ", iris width " << IrisWidth();
    DragUntilTaken(PlugOf(ShapeType::Cube), SocketFor(ShapeType::Cube));
    DragUntilTaken(PlugOf(ShapeType::Circle), SocketFor(ShapeType::Circle));
    WatchSeconds(3.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1) << "every stage fell and the level was not won";
    EXPECT_LT(longestStuck, 60) << "frames the game stood still with no panel the player could close";
    EXPECT_LT(longestShut, 3 * 60) << "frames the iris stayed closed";
}

INSTANTIATE_TEST_SUITE_P(FirstSecond, StartUpRestartTest,
                         ::testing::Values(StartUpCase{"CogEarly", Pause::Cog, 0.3},
                                           StartUpCase{"CogLate", Pause::Cog, 0.55},
                                           StartUpCase{"FocusLostEarly", Pause::FocusLost, 0.3},
                                           StartUpCase{"FocusLostLate", Pause::FocusLost, 0.55}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace GameplayTest
