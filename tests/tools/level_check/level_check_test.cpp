#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "tools/level_check/level_check.h"

namespace {

using namespace Socketfall;

bool Winnable(const LevelData& level) {
    return Solver::Analyse(Solver::FromLevel(level)).winnable;
}

// Plays the winning line (seats before parks) until `use`, then smashes the front stage:
// whether the level can still be won. False when the play is stuck before the hammer comes.
bool WinnableWithHammerAt(const LevelData& level, HammerUse use) {
    Solver::Search search(Solver::FromLevel(level));
    const Solver::Puzzle& puzzle = search.GetPuzzle();
    Solver::State state = Solver::Start(puzzle);
    for (;;) {
        size_t open = 0;
        for (uint8_t c : state.open) open += c;
        if (state.stage == use.stage && puzzle.stages[state.stage].size() - open == use.seated) break;
        const auto moves = search.WinningMoves(state);
        if (moves.empty()) return false;
        state = Solver::Apply(puzzle, state, moves.front());
    }
    return search.Winnable(Solver::Smash(puzzle, state));
}

// One platform with a Cube and a Circle socket, and exactly those two plugs on a shelf.
LevelData Sound() {
    LevelData level;
    level.name = "Fixture";
    StageData stage;
    stage.size = {3.6f, 2.6f};
    stage.sockets = {{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}};
    level.stages.push_back(stage);
    level.plugs = {{ShapeType::Circle, {-0.5f, -2.0f, -1.25f}}, {ShapeType::Cube, {0.5f, -2.0f, -1.25f}}};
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
        {"a platform without sockets, which nothing ever drops",
         [](LevelData& l) {
             StageData behind = l.stages[0];
             behind.sockets.clear();
             behind.depth = 0.6f;
             behind.height = 0.96f;
             l.stages.push_back(behind);
         },
         "stages[1].sockets"},
        {"a platform above the slope plugs are dragged along",
         [](LevelData& l) { l.stages[0].height = 1.0f; }, "stages[0].height"},
        {"a socket high on a tall platform, which a dragged plug passes behind",
         [](LevelData& l) {
             l.stages[0].size.y = 3.0f;
             l.stages[0].sockets[1].position.y = 0.9f;
         },
         "stages[0].sockets[1].position"},
        {"a plug too slow for a finger", [](LevelData& l) { l.plugs[0].moveSpeed = 100.0f; },
         "plugs[0].moveSpeed"},
        {"a platform sliding faster than a finger follows",
         [](LevelData& l) {
             l.stages[0].motion.kind = MotionData::Kind::SineMoveAnimation;
             l.stages[0].motion.speed = 2.0f;
         },
         "stages[0].motion.speed"},
        {"a platform sliding towards the camera",
         [](LevelData& l) {
             l.stages[0].motion.kind = MotionData::Kind::SineMoveAnimation;
             l.stages[0].motion.speed = 0.2f;
             l.stages[0].motion.endPos = {0.0f, 0.0f, -0.5f};
         },
         "stages[0].motion.endPos"},
        {"a platform swinging its face away",
         [](LevelData& l) {
             l.stages[0].motion.kind = MotionData::Kind::RotateAnimation;
             l.stages[0].motion.speed = 0.2f;
             l.stages[0].motion.from = {30.0f, 0.0f, 0.0f};
         },
         "stages[0].motion.from"},
        {"a platform spinning fast",
         [](LevelData& l) {
             l.stages[0].motion.kind = MotionData::Kind::SimpleRotator;
             l.stages[0].motion.rotationSpeed = {0.0f, 0.0f, 90.0f};
         },
         "stages[0].motion.rotationSpeed"},
        {"two platforms at one depth",
         [](LevelData& l) {
             StageData beside = l.stages[0];
             beside.sockets = {{ShapeType::Star, {0.0f, 0.0f}}};
             beside.height = 0.96f;
             l.stages.push_back(beside);
             l.plugs.push_back({ShapeType::Star, {1.5f, -2.0f, -1.25f}});
         },
         "stages[1].depth"},
        {"a platform whose every socket is locked, whose padlocks nothing would open",
         [](LevelData& l) {
             for (SocketData& socket : l.stages[0].sockets) socket.locked = true;
         },
         "stages[0].sockets[0].locked"},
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

// Ten stages that step down, forty plugs on a shelf of five places: the stages from the sixth
// on stand above the view at the start and are held to the drag slope like any other.
TEST(LevelCheck, ATallStackThatStepsDownIsAcceptedAndItsStagesAboveTheViewStayOnTheSlope) {
    const LevelData level = LevelData::Load(SOCKETFALL_TEST_LEVELS, "tall_stack.json");
    ASSERT_TRUE(level.stack.steps);
    ASSERT_EQ(level.stages.size(), 10u);
    for (const LevelProblem& p : CheckLevel(level)) ADD_FAILURE() << p.field << ": " << p.message;
    const auto start = std::chrono::steady_clock::now();
    const Solver::Analysis analysis = Solver::Analyse(Solver::FromLevel(level));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(analysis.complete && analysis.winnable && !analysis.hammerStall);
    EXPECT_LT(seconds, 1.0) << "the search of a forty-plug stack";
    LevelData off = level;
    off.stages[8].height += 0.5f;
    bool named = false;
    for (const LevelProblem& p : CheckLevel(off)) named |= p.field == "stages[8].height";
    EXPECT_TRUE(named) << "a stage waiting above the view is still held to the slope";
}

// Two stages; the front one takes a Cube and a Circle, the one behind a Star.
LevelData Stacked(std::vector<ShapeType> plugOrder, int slots) {
    LevelData level = Sound();
    StageData back = level.stages[0];
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{ShapeType::Star, {0.0f, 0.0f}}};
    level.stages.push_back(back);
    level.plugs.clear();
    for (size_t i = 0; i < plugOrder.size(); ++i)
        level.plugs.push_back({plugOrder[i], {-1.0f + 0.84f * static_cast<float>(i), -2.0f, -1.25f}});
    level.tray = DefaultTray(level);
    level.tray.slots = slots;
    return level;
}

TEST(LevelCheck, AShelfWithFewPlacesMustNeverFillWithPlugsNoOpenSocketTakes) {
    using enum ShapeType;
    // Places for two: the Star waits until the front stage has its plugs.
    EXPECT_TRUE(Winnable(Stacked({Cube, Circle, Star}, 2)));
    // The Star stands first and takes a place; the other place still serves the front.
    EXPECT_TRUE(Winnable(Stacked({Star, Cube, Circle}, 2)));
    // One place, and the Star holds it while the front waits for a Cube: stuck.
    EXPECT_FALSE(Winnable(Stacked({Star, Cube, Circle}, 1)));
    const auto problems = CheckLevel(Stacked({Star, Cube, Circle}, 1));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].field, "tray.slots");
}

TEST(LevelCheck, StagesMayStandInAnyOrderInTheFileTheSmallestDepthIsTheFront) {
    using enum ShapeType;
    for (const int slots : {0, 1, 2}) {
        LevelData level = Stacked({Cube, Circle, Star}, slots);
        LevelData reversed = level;
        std::reverse(reversed.stages.begin(), reversed.stages.end());
        EXPECT_TRUE(CheckLevel(reversed).empty()) << slots << " places";
        EXPECT_EQ(FrontToBack(reversed), (std::vector<size_t>{1, 0}));
        EXPECT_EQ(Winnable(reversed), Winnable(level)) << slots << " places";
        // The front stage's plugs first is what a single place needs, in either file order.
        LevelData stuck = Stacked({Star, Cube, Circle}, 1);
        std::reverse(stuck.stages.begin(), stuck.stages.end());
        EXPECT_FALSE(Winnable(stuck));
    }
}

TEST(LevelCheck, TheHammerTakesTheSmashedStagesPlugsSoTheShelfStillServesTheStagesBehind) {
    using enum ShapeType;
    struct Case {
        const char* what;
        std::vector<ShapeType> order;
        int slots;
        HammerUse use;
        bool progresses;
    };
    const std::vector<Case> cases = {
        // The front's Cube and Circle fill both places; smashed, they make room for the Star.
        {"both places hold the smashed stage's plugs", {Cube, Circle, Star}, 2, {0, 0}, true},
        {"one of them already seated", {Cube, Circle, Star}, 2, {0, 1}, true},
        // One place: the Cube stands, the Circle still waits and is taken from the line.
        {"a smashed stage's plug still waiting", {Cube, Circle, Star}, 1, {0, 0}, true},
        {"the last stage smashed", {Cube, Circle, Star}, 1, {1, 0}, true},
        // The Star holds the only place: smashed at once the front frees the line,
        // but a player who first waits for a Cube is stuck before the hammer comes.
        {"hammer before the front is stuck", {Star, Cube, Circle}, 1, {0, 0}, true},
        {"hammer only after the front got a plug it cannot get", {Star, Cube, Circle}, 1, {0, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinnableWithHammerAt(Stacked(c.order, c.slots), c.use), c.progresses) << c.what;

    EXPECT_FALSE(HammerStall(Stacked({Cube, Circle, Star}, 1)).has_value());
    EXPECT_FALSE(HammerStall(Stacked({Star, Cube, Circle}, 2)).has_value());
    // Stuck from the start, the level is refused as one no line wins; the hammer check has nothing to add.
    EXPECT_FALSE(HammerStall(Stacked({Star, Cube, Circle}, 1)).has_value());
}

TEST(LevelCheck, WhatTheRulesAllowPasses) {
    LevelData level = Sound();
    // A plug riding on the platform stands on it, not on the shelf.
    level.plugs.push_back({ShapeType::Star, {0.0f, 1.36f, 0.0f}});
    level.stages[0].plugs = {2};
    level.stages[0].motion.kind = MotionData::Kind::RotateAnimation;
    level.stages[0].motion.speed = 0.5f;
    level.stages[0].motion.from = {0.0f, 0.0f, -20.0f};
    level.stages[0].motion.to = {2.0f, -2.0f, 20.0f};
    level.plugs[0].moveSpeed = 500.0f;
    const auto problems = CheckLevel(level);
    EXPECT_TRUE(problems.empty()) << problems[0].field << ": " << problems[0].message;
}

TEST(LevelCheck, PlugsRidingOnAStageTakeNoPlaceOnTheShelf) {
    using enum ShapeType;
    // One place; a Heart riding on the back stage comes first in the file.
    LevelData level = Stacked({Hearth, Cube, Circle, Star}, 1);
    level.stages[1].plugs = {0};
    EXPECT_TRUE(Winnable(level));
    EXPECT_TRUE(CheckLevel(level).empty());
    level.stages[1].plugs.clear();
    EXPECT_FALSE(Winnable(level)) << "a Heart in the only place takes nothing";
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

TEST(LevelCheck, ALevelALockMakesUnwinnableIsRefusedOnTheShelfPlaces) {
    using enum ShapeType;
    struct Case {
        std::vector<ShapeType> order;
        bool cubeLocked;
        bool accepted;
    };
    // The front stage takes a Cube and a Circle, the one behind a Star; the shelf has two places.
    const std::vector<Case> cases = {
        {{Cube, Circle, Star}, false, true},
        {{Cube, Circle, Star}, true, true},   // the Circle is seated, the lock opens for the Cube
        {{Cube, Star, Circle}, false, true},  // the Cube is seated, the Circle slides in
        {{Cube, Star, Circle}, true, false},  // the locked Cube and the Star hold both places
    };
    for (const Case& c : cases) {
        LevelData level = Stacked(c.order, 2);
        level.stages[0].sockets[0].locked = c.cubeLocked;
        EXPECT_EQ(Figures(level).lockedSockets, c.cubeLocked ? 1u : 0u);
        const auto problems = CheckLevel(level);
        EXPECT_EQ(problems.empty(), c.accepted)
            << ShapeTypeName(c.order[1]) << " second, locked " << c.cubeLocked;
        if (!problems.empty()) {
            EXPECT_EQ(problems[0].field, "tray.slots");
        }
    }
}

}  // namespace
