// Whole levels won by touch alone, the way a player (or the autoplay bot) does.

#include "tests/game/gameplay/play_fixture.h"

#include "engine/storage/key_value_store.h"
#include "tools/autoplay/autoplay_player.h"

namespace GameplayTest {
namespace {

class LevelPlayTest : public PlayTest {};

TEST_F(LevelPlayTest, DraggingEachPlugToItsSocketWinsASmallLevelOnce) {
    Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                   {OnShelf(ShapeType::Circle, -0.42f), OnShelf(ShapeType::Cube, 0.42f)}));
    WaitForIris();
    for (DetectionPoint* socket : Sockets()) {
        PlugMover* match = nullptr;
        for (PlugMover* plug : Plugs())
            if (plug->GetComponent<PlugStylecontroller>()->_selectedShape == socket->_requiredType)
                match = plug;
        ASSERT_NE(match, nullptr);
        Drag(ScreenPoint(*match), ScreenPoint(*socket));
        EXPECT_TRUE(socket->closed);
    }
    StepSeconds(0.6);
    EXPECT_EQ(raised[EventTypes::CheckPins], 2);
    EXPECT_EQ(raised[EventTypes::StageDropped], 1);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_EQ(app->Store().GetInt("Level", 0), 1);
    EXPECT_FALSE(Countdown().started) << "a won level stops the clock";
    StepSeconds(1.0);
    EXPECT_EQ(Coins(), 20);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(LevelPlayTest, TheBotWinsAStackedLevelThroughPointerEventsOnly) {
    Socketfall::LevelData level =
        OneStage({{ShapeType::Star, {-0.9f, 0.0f}}, {ShapeType::Hearth, {0.9f, 0.0f}}},
                 {OnShelf(ShapeType::Octagon, -0.84f), OnShelf(ShapeType::Hearth, 0.0f),
                  OnShelf(ShapeType::Star, 0.84f)});
    Socketfall::StageData back = level.stages[0];
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{ShapeType::Octagon, {0.0f, 0.0f}}};
    level.stages.push_back(back);
    Start(level);
    std::vector<std::string> lines;
    Socketfall::AutoplayPlayer bot(*app, *input, 1, [&](const std::string& l) { lines.push_back(l); });
    bot.OnLevelStart(nullptr);
    for (int i = 0; i < 60 * 30 && !bot.Done(); ++i) {
        bot.BeforeFrame();
        Step();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won time_left=1", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" pins=3 "), std::string::npos) << lines[0];
    EXPECT_EQ(bot.Summary(), "autoplay: 1/1 won");
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

}  // namespace
}  // namespace GameplayTest
