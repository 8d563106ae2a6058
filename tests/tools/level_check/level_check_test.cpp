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

TEST(LevelCheck, ASoundLevelHasNoProblems) { EXPECT_TRUE(CheckLevel(Sound()).empty()); }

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
        {"touching holes", [](LevelData& l) { l.stages[0].sockets[1].position = {-0.5f, 0.2f}; },
         "stages[0].sockets[1].position"},
        {"a plug off its shelf", [](LevelData& l) { l.plugs[1].position.x = 9.0f; }, "plugs[1].position"},
        {"plugs on top of each other", [](LevelData& l) { l.plugs[1].position = l.plugs[0].position; },
         "plugs[1].position"},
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

}  // namespace
