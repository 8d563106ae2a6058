// The menu's side of a level's end: log lines, one continuation per level, debug keys.

#include "tests/game/game_test_support.h"

#include "engine/input/input.h"
#include "game/core/event_runner.h"

namespace GameTest {
namespace {

using Corvanta::Managers::Events::EventRunner;

class MenuFlow : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        editorGameSettings.successPanelAppearTime = 1.5f;
        editorGameSettings.failPanelAppearTime = 0.5f;
        input = &app->System<Engine::Input>();
        Boot();
        Bus().SetRaiseObserver([this](EventTypes type, EventArgs*) { ++raised[type]; });
        EventRunner::LevelStart();
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : app->GetLog().Captured()) n += l == line;
        return n;
    }
    void Key(Engine::Key key) {
        Engine::Event e;
        e.type = Engine::EventType::KeyDown;
        e.key.key = key;
        input->Push(e);
        e.type = Engine::EventType::KeyUp;
        Step();
        input->Push(e);
        Step();
    }
    Corvanta::Managers::Menu::MenuManager& Menu() { return *Hub().menuManager; }
    Engine::Input* input = nullptr;
    std::map<EventTypes, int> raised;
};

TEST_F(MenuFlow, AWinGoesOnOnceAfterTheSuccessDelayHoweverOftenItIsRaised) {
    EventRunner::LevelSuccess();
    EventRunner::LevelSuccess();
    EXPECT_EQ(Count("Success"), 2) << "every win is logged";
    EXPECT_TRUE(Menu().gamestate) << "plugs stay draggable after a win";
    Step(85);
    EXPECT_EQ(raised[EventTypes::LevelFinish], 0);
    Step(10);
    EXPECT_EQ(raised[EventTypes::LevelFinish], 1);
    Step(120);
    EXPECT_EQ(raised[EventTypes::LevelFinish], 1);
    EXPECT_EQ(raised[EventTypes::LevelRestart], 0);
}

TEST_F(MenuFlow, ALossStopsInputAndRestartsAfterTheFailDelayEvenIfAWinFollows) {
    EventRunner::LevelFail();
    EXPECT_FALSE(Menu().gamestate);
    EventRunner::LevelSuccess();
    Step(40);
    EXPECT_EQ(raised[EventTypes::LevelRestart], 1);
    EXPECT_EQ(raised[EventTypes::LevelFinish], 0);
    EXPECT_EQ(Count("Fail"), 1);
}

TEST_F(MenuFlow, DebugKeysEarnCoinsAndWin) {
    Key(Engine::Key::M);
    EXPECT_EQ(store->GetInt("Currency0"), 150);
    Key(Engine::Key::W);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_EQ(store->GetInt("Level"), 1);
}

}  // namespace
}  // namespace GameTest
