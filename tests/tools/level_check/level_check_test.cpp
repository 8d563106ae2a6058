#include <gtest/gtest.h>

#include <functional>

#include "tools/level_check/level_check.h"

namespace {

using namespace Socketfall;

// One platform with a Cube and a Circle socket, and exactly those two plugs on a shelf.
LevelData Sound() {
    LevelData level;
    level.name = "Fixture";
    StageData stage;
    stage.size = {3.6f, 2.6f};
    stage.sockets = {{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}};
    level.stages.push_back(stage);
    level.plugs = {{ShapeType::Circle, {-0.5f, -2.0f, -1.0f}}, {ShapeType::Cube, {0.5f, -2.0f, -1.0f}}};
    level.tray = DefaultTray(level);
    return level;
}

TEST(LevelCheck, ASoundLevelHasNoProblems) {
    EXPECT_TRUE(CheckLevel(Sound()).empty());
}

TEST(LevelCheck, EachFaultIsReportedOnItsField) {
    struct Case {
        const char* what;
        std::function<void(LevelData&)> damage;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"a missing plug", [](LevelData& l) { l.plugs.pop_back(); }, "plugs"},
        {"a plug of the wrong shape", [](LevelData& l) { l.plugs[0].shape = ShapeType::Star; }, "plugs"},
        {"a hole past the rim", [](LevelData& l) { l.stages[0].sockets[1].position.x = 1.7f; },
         "stages[0].sockets[1].position"},
        {"touching holes",
         [](LevelData& l) {
             l.stages[0].sockets[1].position = {-0.5f, 0.2f};
         },
         "stages[0].sockets[1].position"},
        {"a plug off its shelf", [](LevelData& l) { l.plugs[1].position.x = 9.0f; }, "plugs[1].position"},
        {"plugs on top of each other", [](LevelData& l) { l.plugs[1].position = l.plugs[0].position; },
         "plugs[1].position"},
        {"a plug that rides away with its stage though a socket needs it",
         [](LevelData& l) { l.stages[0].plugs = {0}; }, "stages[0].plugs"},
        {"more shelf places than the shelf is wide",
         [](LevelData& l) {
             l.tray.slots = 2;
             l.tray.size.x = 1.0f;
         },
         "tray.slots"},
        {"a platform in front of the one before it",
         [](LevelData& l) {
             StageData behind = l.stages[0];
             behind.sockets.clear();
             behind.depth = -1.0f;
             l.stages.push_back(behind);
         },
         "stages[1].depth"},
    };
    for (const Case& c : cases) {
        LevelData level = Sound();
        c.damage(level);
        const auto problems = CheckLevel(level);
        ASSERT_FALSE(problems.empty()) << c.what;
        bool named = false;
        for (const auto& p : problems) named |= p.field == c.field;
        EXPECT_TRUE(named) << c.what << ": first problem is on '" << problems[0].field << "'";
    }
}

// Two stages; the front one takes a Cube and a Circle, the one behind a Star.
LevelData Stacked(std::vector<ShapeType> plugOrder, int slots) {
    LevelData level = Sound();
    StageData back = level.stages[0];
    back.depth = 0.6f;
    back.sockets = {{ShapeType::Star, {0.0f, 0.0f}}};
    level.stages.push_back(back);
    level.plugs.clear();
    for (size_t i = 0; i < plugOrder.size(); ++i)
        level.plugs.push_back({plugOrder[i], {-1.0f + 0.84f * static_cast<float>(i), -2.0f, -1.0f}});
    level.tray = DefaultTray(level);
    level.tray.slots = slots;
    return level;
}

TEST(LevelCheck, AShelfWithFewPlacesMustNeverFillWithPlugsNoOpenSocketTakes) {
    using enum ShapeType;
    // Places for two: the Star waits until the front stage has its plugs.
    EXPECT_TRUE(ShelfCanAlwaysProgress(Stacked({Cube, Circle, Star}, 2)));
    // The Star stands first and takes a place; the other place still serves the front.
    EXPECT_TRUE(ShelfCanAlwaysProgress(Stacked({Star, Cube, Circle}, 2)));
    // One place, and the Star holds it while the front waits for a Cube: stuck.
    EXPECT_FALSE(ShelfCanAlwaysProgress(Stacked({Star, Cube, Circle}, 1)));
    const auto problems = CheckLevel(Stacked({Star, Cube, Circle}, 1));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "tray.slots");
}

TEST(LevelCheck, FiguresCountDecoysMovingSocketsAndShelfPlaces) {
    using enum ShapeType;
    LevelData level = Stacked({Star, Cube, Circle, Cube}, 3);
    level.stages[0].sockets.push_back({Cube, {0.0f, 0.8f}});
    level.stages[1].motion.kind = MotionData::Kind::SimpleRotator;
    const LevelFigures f = Figures(level);
    EXPECT_EQ(f.stages, 2u);
    EXPECT_EQ(f.sockets, 4u);
    EXPECT_EQ(f.plugs, 4u);
    EXPECT_EQ(f.shapes, 3u);
    EXPECT_EQ(f.decoys, 1u) << "the Star on the shelf fits no socket of the front stage";
    EXPECT_EQ(f.movingSockets, 1u);
    EXPECT_EQ(f.shelfSlots, 3u);
}

}  // namespace
