// The search with covered plugs: a mystery plug is no move until a stage drops
// while it stands on the shelf, a frozen one until enough seats were made
// while it stood there; the hammer's rules with them; and level_check naming
// the cover that loses a level.

#include <gtest/gtest.h>

#include <chrono>

#include "game/levels/level_data.h"
#include "game/levels/solver.h"
#include "tools/level_check/level_check.h"

namespace {

using namespace Socketfall;
using namespace Socketfall::Solver;
using enum ShapeType;

constexpr uint8_t kHidden = kHiddenBit;
constexpr uint8_t Ice(int steps) {
    return static_cast<uint8_t>(steps << kIceShift);
}

Puzzle Make(std::vector<std::vector<ShapeType>> stages, std::vector<ShapeType> plugs,
            std::vector<uint8_t> covers, size_t places, size_t holding = 0) {
    Puzzle puzzle;
    puzzle.stages = std::move(stages);
    puzzle.shelfOrder = std::move(plugs);
    puzzle.covers = std::move(covers);
    puzzle.places = places;
    puzzle.holding = holding;
    return puzzle;
}

TEST(CoverSolver, WhetherACoverComesOffInTimeDecidesTheLevel) {
    struct Case {
        const char* what;
        Puzzle puzzle;
        bool winnable;
    };
    const std::vector<Case> cases = {
        {"a mystery plug for the front stage is never revealed", Make({{Cube}}, {Cube}, {kHidden}, 0), false},
        {"one for the stage behind is revealed by the first drop",
         Make({{Cube}, {Star}}, {Cube, Star}, {0, kHidden}, 0), true},
        {"one sliding into the place the last seat freed is revealed by that drop",
         Make({{Cube}, {Star}}, {Cube, Star}, {0, kHidden}, 1), true},
        {"one coming in after the drop before its stage stays hidden",
         Make({{Cube}, {Circle, Star}}, {Cube, Circle, Star}, {0, 0, kHidden}, 1), false},
        {"the same with a holding place to spare",
         Make({{Cube}, {Circle, Star}}, {Cube, Circle, Star}, {0, 0, kHidden}, 1, 1), false},
        {"ice of two thaws after the two seats in front",
         Make({{Cube, Star}, {Circle}}, {Cube, Star, Circle}, {0, 0, Ice(2)}, 0), true},
        {"ice of three does not", Make({{Cube, Star}, {Circle}}, {Cube, Star, Circle}, {0, 0, Ice(3)}, 0),
         false},
        {"frozen plug waiting off the shelf does not count down",
         Make({{Cube, Star}, {Circle}}, {Cube, Star, Circle}, {0, 0, Ice(2)}, 2), false},
        {"its last step cracks once it stands there",
         Make({{Cube, Star}, {Circle}}, {Cube, Star, Circle}, {0, 0, Ice(1)}, 2), true},
        {"a shelf of covered plugs stalls: nothing to seat, nothing to park",
         Make({{Cube}, {Circle, Star}}, {Star, Circle, Cube}, {Ice(1), kHidden, 0}, 2, 2), false},
    };
    for (const Case& c : cases) {
        const Analysis a = Analyse(c.puzzle);
        EXPECT_TRUE(a.complete) << c.what;
        EXPECT_EQ(a.winnable, c.winnable) << c.what;
    }
}

TEST(CoverSolver, ParkingTheFittingPlugFirstBreaksTheIceSeatingItFirstLoses) {
    // Front: a Cube; behind: a Circle and a Star. One shelf place, one holding
    // place; the Star, frozen for 1, waits behind the Cube. Seated at once, the
    // Cube lets the Star in with no seat left to crack it; parked, its seat from
    // the tray cracks the Star standing on the shelf by then.
    const Puzzle puzzle = Make({{Cube}, {Circle, Star}}, {Cube, Star, Circle}, {0, Ice(1), 0}, 1, 1);
    const Analysis a = Analyse(puzzle);
    EXPECT_TRUE(a.winnable);
    EXPECT_EQ(a.firstMoves, 2u);
    EXPECT_EQ(a.losingFirstMoves, 1u);
    Search search(puzzle);
    const State start = Start(puzzle);
    EXPECT_EQ(search.WinningMoves(start), (std::vector<Move>{{MoveKind::Park, Cube}}));
    const State parked = Apply(puzzle, start, {MoveKind::Park, Cube});
    ASSERT_EQ(parked.covered, (std::vector<uint8_t>{PlugCode(Star, false, 1)})) << "the Star came in frozen";
    EXPECT_EQ(Moves(puzzle, parked), (std::vector<Move>{{MoveKind::SeatFromHolding, Cube}}))
        << "a covered plug is no move";
    const State seated = Apply(puzzle, parked, {MoveKind::SeatFromHolding, Cube});
    EXPECT_TRUE(seated.covered.empty());
    EXPECT_EQ(seated.shelf[static_cast<size_t>(Star)], 1);
}

TEST(CoverSolver, TheHammerRevealsTakesBarePlugsFirstThenTheMostFrozenAndCracksOncePerPlugTaken) {
    {
        // Front: a Star; behind: a Star and a Circle. A bare Star, a Star frozen for 3, a Circle frozen
        // for 1.
        const Puzzle puzzle = Make({{Star}, {Star, Circle}}, {Star, Star, Circle}, {Ice(3), 0, Ice(1)}, 0);
        const State smashed = Smash(puzzle, Start(puzzle));
        EXPECT_EQ(smashed.stage, 1);
        EXPECT_EQ(smashed.shelf[static_cast<size_t>(Star)], 0) << "the bare Star went";
        EXPECT_EQ(smashed.covered, (std::vector<uint8_t>{PlugCode(Star, false, 2)}));
        EXPECT_EQ(smashed.shelf[static_cast<size_t>(Circle)], 1) << "one plug taken, one crack";
    }
    {
        // Two Stars frozen for 1 and 2: the one for 2 goes and the blow frees the other.
        const Puzzle puzzle =
            Make({{Star}, {Star}, {Cube}}, {Star, Star, Cube}, {Ice(1), Ice(2), kHidden}, 2);
        const State smashed = Smash(puzzle, Start(puzzle));
        EXPECT_TRUE(smashed.covered.empty());
        EXPECT_EQ(smashed.shelf[static_cast<size_t>(Star)], 1);
        EXPECT_EQ(smashed.shelf[static_cast<size_t>(Cube)], 1)
            << "the mystery Cube came in as the stage fell";
        EXPECT_TRUE(Search(puzzle).Winnable(smashed));
    }
    {
        // A mystery plug on the shelf is revealed the moment the hammer is sent, before it takes plugs.
        const Puzzle puzzle = Make({{Cube}, {Cube}}, {Cube, Cube}, {kHidden, 0}, 0);
        const State smashed = Smash(puzzle, Start(puzzle));
        EXPECT_TRUE(smashed.covered.empty());
        EXPECT_EQ(smashed.shelf[static_cast<size_t>(Cube)], 1);
    }
}

// The teaching level of the frozen plugs as data: the front takes a Cube and a
// Star, the stage behind a Circle and a Hearth; the Circle is frozen for `ice`.
LevelData FrozenLevel(int ice) {
    LevelData level;
    level.name = "Fixture";
    StageData front;
    front.size = {3.4f, 2.0f};
    front.sockets = {{Cube, {-0.9f, 0.0f}}, {Star, {0.9f, 0.0f}}};
    StageData back = front;
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{Circle, {-0.9f, 0.0f}}, {Hearth, {0.9f, 0.0f}}};
    level.stages = {front, back};
    for (ShapeType shape : {Circle, Cube, Hearth, Star})
        level.plugs.push_back({shape, {0.0f, -2.0f, -1.25f}});
    level.plugs[0].ice = ice;
    level.tray = {{0.0f, -2.36f, -1.25f}, {5.0f, 1.2f}, 4};
    level.trayAuthored = true;
    return level;
}

TEST(CoverSolver, LevelCheckNamesTheCoverThatLosesTheLevel) {
    EXPECT_TRUE(CheckLevel(FrozenLevel(2)).empty());
    EXPECT_TRUE(CheckLevel(FrozenLevel(3)).empty()) << "the Hearth's seat cracks the last step";
    const auto frozen = CheckLevel(FrozenLevel(4));
    ASSERT_EQ(frozen.size(), 1u);
    EXPECT_EQ(frozen[0].field, "plugs[0].ice");
    EXPECT_NE(frozen[0].message.find("the ice never breaks in time"), std::string::npos) << frozen[0].message;

    LevelData hidden = FrozenLevel(0);
    // A mystery plug for the front stage: never revealed in time. Plug 3 is the Star.
    hidden.plugs[3].hidden = true;
    const auto never = CheckLevel(hidden);
    ASSERT_EQ(never.size(), 1u);
    EXPECT_EQ(never[0].field, "plugs[3].hidden");
    EXPECT_NE(never[0].message.find("never revealed in time"), std::string::npos) << never[0].message;
    // On a shelf without places the search runs too when a plug is covered.
    hidden.tray.slots = 0;
    for (size_t i = 0; i < hidden.plugs.size(); ++i)
        hidden.plugs[i].position = {-1.26f + 0.84f * static_cast<float>(i), -2.0f, -1.25f};
    ASSERT_EQ(CheckLevel(hidden).size(), 1u);
    EXPECT_EQ(CheckLevel(hidden)[0].field, "plugs[3].hidden");
    hidden.plugs[3].hidden = false;
    hidden.plugs[0].hidden = true;
    EXPECT_TRUE(CheckLevel(hidden).empty()) << "the Circle is revealed by the first drop";

    LevelData riding = FrozenLevel(0);
    riding.plugs.push_back({Plus, {0.0f, 0.0f, -0.3f}});
    riding.plugs.back().hidden = true;
    riding.stages[0].plugs = {4};
    const auto scenery = CheckLevel(riding);
    ASSERT_EQ(scenery.size(), 1u);
    EXPECT_EQ(scenery[0].field, "plugs[4].hidden");
}

TEST(CoverSolver, ALongLevelWithCoversSolvesWellUnderASecond) {
    // 10 stages of five sockets (50 plugs), 6 shelf places, 3 holding places;
    // every third plug frozen (1 to 3), every seventh a mystery plug.
    const ShapeType shapes[] = {Cube, Circle, Hearth, Plus, Octagon, Hexagon, Star, Elips};
    std::vector<std::vector<ShapeType>> stages;
    std::vector<ShapeType> plugs;
    std::vector<uint8_t> covers;
    for (size_t s = 0; s < 10; ++s) {
        std::vector<ShapeType> sockets;
        for (size_t k = 0; k < 5; ++k) sockets.push_back(shapes[(s * 3 + k) % 8]);
        stages.push_back(sockets);
    }
    for (const auto& stage : stages)
        for (ShapeType shape : stage) plugs.push_back(shape);
    // Each stage's plugs come after the plugs of the stage before, two of them a stage early.
    for (size_t i = 0; i + 7 < plugs.size(); i += 5) std::swap(plugs[i + 4], plugs[i + 7]);
    for (size_t i = 0; i < plugs.size(); ++i)
        covers.push_back(i >= 5 && i % 7 == 0 ? kHidden : i % 3 == 2 ? Ice(1 + static_cast<int>(i % 3)) : 0);
    const Puzzle puzzle = Make(stages, plugs, covers, 6, 3);
    const auto started = std::chrono::steady_clock::now();
    const Analysis a = Analyse(puzzle);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(a.complete);
    EXPECT_TRUE(a.winnable);
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("states", std::to_string(a.reachable));
    EXPECT_LT(a.reachable, 200000u);
#ifdef NDEBUG
    // Timed only in an optimised build: the sanitizer build runs the search many times slower.
    EXPECT_LT(seconds, 1.0) << a.reachable << " states";
#endif
}

}  // namespace
