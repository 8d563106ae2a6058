// The daily puzzle played the way a player does, through whole frames and
// taps: the Daily buttons of the win panel and the HUD, the bot winning the
// day's level, Retry, Next and the fail panel's way back. The stored
// progression ("Level", "LevelList", the catalogue levels' records) never
// moves; the day's records go under its own keys.

#include <map>
#include <string>

#include "engine/core/random.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "game/autoplay/autoplay_player.h"
#include "game/core/event_runner.h"
#include "game/levels/level_records.h"
#include "game/ui/game_panel.h"
#include "game/ui/panel_manager.h"
#include "game/util/calendar_date.h"
#include "tests/game/gameplay/play_fixture.h"

namespace GameplayTest {
namespace {

using Corvanta::Managers::Events::EventRunner;
using Corvanta::Managers::Events::FailReason;
using Corvanta::Managers::Menu::FailPanel;
using Corvanta::Managers::Menu::GamePanel;
using Corvanta::Managers::Menu::PanelManager;
using Corvanta::Managers::Menu::WinPanel;
using Socketfall::CalendarDate;

class DailyPlayTest : public PlayTest {
protected:
    void SetUp() override {
        resultPanels = true;
        auto store = std::make_unique<Engine::MemoryStore>();
        store->SetInt("Level", 3);
        save = std::move(store);
        Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                       {OnShelf(ShapeType::Cube, -0.42f), OnShelf(ShapeType::Circle, 0.42f)}));
        WaitForIris();
        today = CalendarDate::Today();
    }

    /// The bot plays the level on screen to its end; its result line.
    std::string PlayToTheEnd() {
        std::vector<std::string> lines;
        Socketfall::AutoplayPlayer bot(*app, *input, 1, [&](const std::string& l) { lines.push_back(l); });
        // The level has started and the iris opened before the bot came: it is told as the bus would.
        Corvanta::Managers::Events::IntArgs level(app->Store().GetInt("Level", 0));
        bot.OnLevelStart(&level);
        bot.OnLoadSceneFinish(nullptr);
        for (int i = 0; i < 60 * 130 && !bot.Done(); ++i) {
            bot.BeforeFrame();
            Step();
        }
        return lines.empty() ? "" : lines.back();
    }
    /// Steps until the panel's first button can be pressed.
    void WaitForPanel(bool won) {
        for (int i = 0; i < 600 && !Socketfall::SettledResultButton(*app, won); ++i) Step();
        ASSERT_NE(Socketfall::SettledResultButton(*app, won), nullptr) << (won ? "win panel" : "fail panel");
    }
    /// Steps until the next level has loaded and the iris has opened on it.
    void WaitForNextLevel() {
        const int opened = raised[EventTypes::LoadSceneFinish];
        for (int i = 0; i < 600 && raised[EventTypes::LoadSceneFinish] == opened; ++i) Step();
        ASSERT_GT(raised[EventTypes::LoadSceneFinish], opened);
        Step();
    }
    static const Engine::GameObject& Button(PanelManager& panel, const char* name) {
        std::vector<Engine::UI::Button*> buttons;
        panel.GetGameObject().GetComponentsInChildren<Engine::UI::Button>(buttons, true);
        for (auto* button : buttons)
            if (button->GetGameObject().Name() == name) return button->GetGameObject();
        throw std::logic_error(std::string("no button ") + name);
    }
    WinPanel& Win() { return *dynamic_cast<WinPanel*>(Hub().menuManager->successPanel.Get()); }
    FailPanel& Fail() { return *dynamic_cast<FailPanel*>(Hub().menuManager->failPanel.Get()); }
    GamePanel& Hud() { return *Hub().menuManager->gamePanel; }
    std::string HudLevel() { return Hud().levelText->text; }
    /// The stored progression: every key but the coins and the daily levels' records.
    std::map<std::string, Engine::StoredValue> Progression() {
        std::map<std::string, Engine::StoredValue> kept;
        for (const auto& entry : app->Store().Entries())
            if (!entry.key.starts_with("Daily") && !entry.key.starts_with("Currency"))
                kept[entry.key] = entry.value;
        return kept;
    }
    bool DailyPlaying() { return !Hub().dailyDate.empty(); }

    CalendarDate today;
};

TEST_F(DailyPlayTest, TheWinPanelsDailyPlaysTodayRetryReplaysItAndNextGoesBackWithTheProgressionUntouched) {
    ASSERT_EQ(PlayToTheEnd().rfind("level 4 won", 0), 0u);
    WaitForPanel(true);
    EXPECT_EQ(Win().dailyLabel->text, "Daily");
    EXPECT_EQ(Win().titleText->text, "Level Complete!");
    const auto progression = Progression();
    ASSERT_EQ(app->Store().GetInt("Level"), 4);
    ASSERT_TRUE(progression.count("Stars0")) << "the catalogue level's own win is kept";

    Tap(Button(Win(), "DailyButton"));
    WaitForNextLevel();
    ASSERT_TRUE(DailyPlaying());
    EXPECT_EQ(Hub().dailyDate, today.Iso());
    EXPECT_EQ(HudLevel(), "Daily " + today.Short());
    EXPECT_FALSE(Hud().dailyButton->ActiveSelf()) << "the HUD's Daily button waits while a daily level plays";
    EXPECT_EQ(Hub().lastLoadedLevelIndex, -1);
    EXPECT_GT(Sockets().size(), 2u) << "the day's level, not the catalogue's";

    const std::string line = PlayToTheEnd();
    EXPECT_EQ(line.rfind("daily " + today.Iso() + " won", 0), 0u) << line;
    WaitForPanel(true);
    EXPECT_EQ(Progression(), progression);
    const Socketfall::LevelRecord record =
        Socketfall::ReadLevelRecord(app->Store(), Socketfall::DailyRecordKeys(today.Compact()));
    EXPECT_GE(record.stars, 1);
    EXPECT_TRUE(record.bestTime.has_value());
    EXPECT_EQ(Win().levelText->text, "Daily " + today.Short());
    EXPECT_EQ(Win().dailyLabel->text, "Retry");
    EXPECT_EQ(Win().titleText->text, "Daily Complete!");
    EXPECT_EQ(Win().Result().stars, record.stars) << "the panel shows the day's stars";

    Tap(Button(Win(), "DailyButton"));
    WaitForNextLevel();
    EXPECT_EQ(Hub().dailyDate, today.Iso()) << "Retry replays the daily level";
    EXPECT_EQ(HudLevel(), "Daily " + today.Short());
    ASSERT_EQ(PlayToTheEnd().rfind("daily ", 0), 0u);
    WaitForPanel(true);
    EXPECT_EQ(Progression(), progression);

    Tap(Button(Win(), "NextButton"));
    WaitForNextLevel();
    EXPECT_FALSE(DailyPlaying());
    EXPECT_EQ(HudLevel(), "Level 5") << "back at the player's own level";
    EXPECT_EQ(Hub().lastLoadedLevelIndex, 0);
    EXPECT_TRUE(Hud().dailyButton->ActiveSelf());
    // (This one-level catalogue ends a pass at every win, so the stored list is the loader's
    // to rebuild now, as after any win of it; the daily levels' loads never touched it.)
    for (const char* key : {"Level", "Stars0", "BestTime0"})
        EXPECT_EQ(Progression().at(key), progression.at(key)) << key;
    ASSERT_EQ(PlayToTheEnd().rfind("level 5 won", 0), 0u) << "and the progression goes on from there";
    EXPECT_EQ(app->Store().GetInt("Level"), 5);
}

TEST_F(DailyPlayTest, TheHudsDailyLeavesALevelAndAfterALossRetryReplaysTheDayAndTheCrossGoesBack) {
    const auto progression = Progression();
    EXPECT_FALSE(Fail().leaveDailyButton->ActiveSelf());
    Tap(*Hud().dailyButton);
    WaitForNextLevel();
    ASSERT_EQ(Hub().dailyDate, today.Iso());

    // The countdown running out.
    EventRunner::LevelFail(FailReason::TimeUp);
    WaitForPanel(false);
    EXPECT_EQ(Fail().levelText->text, "Daily " + today.Short());
    EXPECT_TRUE(Fail().leaveDailyButton->ActiveSelf());
    Tap(Button(Fail(), "RetryButton"));
    WaitForNextLevel();
    EXPECT_EQ(Hub().dailyDate, today.Iso());
    EXPECT_EQ(HudLevel(), "Daily " + today.Short());

    EventRunner::LevelFail(FailReason::TimeUp);
    WaitForPanel(false);
    Tap(Button(Fail(), "LeaveDailyButton"));
    WaitForNextLevel();
    EXPECT_FALSE(DailyPlaying());
    EXPECT_EQ(HudLevel(), "Level 4");
    EXPECT_EQ(Hub().lastLoadedLevelIndex, 0);
    EXPECT_EQ(Progression(), progression);
    for (const auto& entry : app->Store().Entries())
        EXPECT_FALSE(entry.key.starts_with("Daily")) << entry.key << ": a loss keeps no record";
    EventRunner::LevelFail(FailReason::TimeUp);
    WaitForPanel(false);
    EXPECT_FALSE(Fail().leaveDailyButton->ActiveSelf()) << "outside a daily level there is nothing to leave";
}

}  // namespace
}  // namespace GameplayTest
