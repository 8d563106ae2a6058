#include <gtest/gtest.h>

#include <chrono>

#include "game/levels/level_data.h"
#include "game/levels/solver.h"
#include "tools/level_check/level_check.h"

namespace {

using namespace Socketfall;
using namespace Socketfall::Solver;
using enum ShapeType;

// The front stage takes a Cube and a Star, the one behind a Circle; the Circle
// stands second in the line, so with one shelf place it comes before the Star.
Puzzle ParkOrLose(size_t holding) {
    return Puzzle{{{Cube, Star}, {Circle}}, {Cube, Circle, Star}, 1, holding};
}

TEST(Solver, ParkingAPlugThatFitsSpendsTheOnlyHoldingPlaceAndLoses) {
    const Analysis a = Analyse(ParkOrLose(1));
    EXPECT_TRUE(a.winnable);
    EXPECT_TRUE(a.complete);
    // Seat the Cube, or park it: parked, it leaves its place spent, and the
    // Circle then fills the shelf with no place left to park it.
    EXPECT_EQ(a.firstMoves, 2u);
    EXPECT_EQ(a.losingFirstMoves, 1u);
    EXPECT_GT(a.losingStates, 0u);
    Search search(ParkOrLose(1));
    const State start = Start(search.GetPuzzle());
    EXPECT_EQ(search.WinningMoves(start), (std::vector<Move>{{MoveKind::SeatFromShelf, Cube}}));
    // On the winning line the Circle is parked to let the Star in.
    const State seated = Apply(search.GetPuzzle(), start, {MoveKind::SeatFromShelf, Cube});
    EXPECT_EQ(search.WinningMoves(seated), (std::vector<Move>{{MoveKind::Park, Circle}}));
}

TEST(Solver, WithoutAHoldingTrayNoChoiceMattersEveryFirstMoveWinsOrEveryOneLoses) {
    struct Case {
        const char* what;
        Puzzle puzzle;
        bool winnable;
    };
    const std::vector<Case> cases = {
        {"every plug on the shelf", {{{Cube, Star}, {Circle}}, {Circle, Star, Cube}, 0, 0}, true},
        {"the front's plugs first", {{{Cube, Star}, {Circle}}, {Star, Cube, Circle}, 1, 0}, true},
        {"the Circle holds the only place", {{{Cube, Star}, {Circle}}, {Cube, Circle, Star}, 1, 0}, false},
        {"two places, any order",
         {{{Cube, Star, Hearth}, {Circle, Cube}}, {Circle, Hearth, Cube, Star, Cube}, 2, 0},
         true},
    };
    for (const Case& c : cases) {
        const Analysis a = Analyse(c.puzzle);
        EXPECT_EQ(a.winnable, c.winnable) << c.what;
        EXPECT_TRUE(a.losingFirstMoves == 0 || a.losingFirstMoves == a.firstMoves) << c.what;
        EXPECT_EQ(a.losingStates > 0, !c.winnable) << c.what;
    }
}

TEST(Solver, MovesCountDistinctShapesOfEachKind) {
    // Two Cubes on the shelf are one move; parking is a move for each shape on the shelf.
    const Puzzle puzzle{{{Cube, Cube, Star}, {Circle}}, {Cube, Cube, Circle, Star}, 3, 2};
    const State start = Start(puzzle);
    EXPECT_EQ(Moves(puzzle, start),
              (std::vector<Move>{
                  {MoveKind::SeatFromShelf, Cube}, {MoveKind::Park, Cube}, {MoveKind::Park, Circle}}));
    const State parked = Apply(puzzle, start, {MoveKind::Park, Circle});
    // The Star slid into the freed place; the parked Circle fits no front socket.
    EXPECT_EQ(parked.shelf[static_cast<size_t>(Star)], 1);
    EXPECT_TRUE(parked.waiting.empty());
    const Analysis a = Analyse(puzzle);
    EXPECT_TRUE(a.winnable);
    EXPECT_LE(a.movesMin, a.movesMedian);
    EXPECT_LE(a.movesMedian, a.movesMax);
    // With a Cube parked and the Star in: two shelf seats, one from the holding tray, three parks.
    EXPECT_EQ(a.movesMax, 6u);
}

TEST(Solver, TheHammerTakesFromTheShelfThenTheHoldingTrayThenTheLine) {
    // Front: Cube, Star, Hearth. A Cube stands on the shelf, a Star is parked, a Hearth waits.
    const Puzzle puzzle{{{Cube, Star, Hearth}, {Circle}}, {Star, Cube, Circle, Hearth}, 2, 1};
    State state = Apply(puzzle, Start(puzzle), {MoveKind::Park, Star});
    ASSERT_EQ(state.shelf[static_cast<size_t>(Cube)], 1);
    ASSERT_EQ(state.held[static_cast<size_t>(Star)], 1);
    const State smashed = Smash(puzzle, state);
    EXPECT_EQ(smashed.stage, 1);
    EXPECT_EQ(smashed.shelf[static_cast<size_t>(Circle)], 1);
    EXPECT_EQ(smashed.held[static_cast<size_t>(Star)], 0);
    EXPECT_EQ(smashed.spent, 1) << "the smashed Star's holding place is used up";
    EXPECT_TRUE(smashed.waiting.empty()) << "the waiting Hearth left with its stage";
    EXPECT_TRUE(Won(puzzle, Apply(puzzle, smashed, {MoveKind::SeatFromShelf, Circle})));
}

// The puzzle of ParkOrLose as a level file's data.
LevelData ParkOrLoseLevel(int holding) {
    LevelData level;
    level.name = "Fixture";
    StageData front;
    front.size = {3.6f, 2.6f};
    front.sockets = {{Cube, {-0.9f, 0.0f}}, {Star, {0.9f, 0.0f}}};
    StageData back = front;
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{Circle, {0.0f, 0.0f}}};
    // In the file the back stage comes first: the depth decides.
    level.stages = {back, front};
    for (ShapeType shape : {Cube, Circle, Star}) level.plugs.push_back({shape, {0.0f, -2.0f, -1.25f}});
    level.tray = {{0.0f, -2.36f, -1.25f}, {5.0f, 1.2f}, 1};
    level.trayAuthored = true;
    level.holding.places = holding;
    return level;
}

TEST(Solver, ALevelIsRefusedOnlyWhenNoLineWinsAndTheFieldIsNamed) {
    const auto refused = CheckLevel(ParkOrLoseLevel(0));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].field, "tray.slots");
    EXPECT_NE(refused[0].message.find("no order of moves wins"), std::string::npos) << refused[0].message;
    // With a holding place a wrong first move loses, but the level can be won: accepted.
    const auto problems = CheckLevel(ParkOrLoseLevel(1));
    EXPECT_TRUE(problems.empty()) << problems[0].field << ": " << problems[0].message;
    const Analysis a = Analyse(FromLevel(ParkOrLoseLevel(1)));
    EXPECT_EQ(a.losingFirstMoves, 1u);
    EXPECT_FALSE(a.hammerStall.has_value());
}

// Locked sockets: the front stage takes a Circle (locked) and a Hearth, the
// next a Circle, the last a Hearth and a Cube. With two shelf places and one
// holding place the Hearth that stands first must not be parked: the locked
// Circle's plug then needs the only holding place.
Puzzle LockedFront() {
    Puzzle puzzle{{{Circle, Hearth}, {Circle}, {Hearth, Cube}}, {Hearth, Cube, Circle, Hearth, Circle}, 2, 1};
    puzzle.locked = {{Circle}, {}, {}};
    return puzzle;
}

TEST(Solver, ALockedSocketTakesNoPlugUntilTheOtherSocketsOfItsStageAreSeated) {
    const Puzzle puzzle = LockedFront();
    const State start = Start(puzzle);
    EXPECT_EQ(start.open[static_cast<size_t>(Circle)], 0);
    EXPECT_EQ(start.locked[static_cast<size_t>(Circle)], 1);
    // Seating the Hearth opens the lock: the Circle socket takes plugs now.
    const State seated = Apply(puzzle, start, {MoveKind::SeatFromShelf, Hearth});
    EXPECT_EQ(seated.stage, 0);
    EXPECT_EQ(seated.open[static_cast<size_t>(Circle)], 1);
    EXPECT_EQ(seated.locked[static_cast<size_t>(Circle)], 0);
    Search search(puzzle);
    EXPECT_EQ(search.WinningMoves(start),
              (std::vector<Move>{{MoveKind::SeatFromShelf, Hearth}, {MoveKind::Park, Cube}}));
    const Analysis a = Analyse(puzzle);
    EXPECT_TRUE(a.winnable);
    EXPECT_EQ(a.firstMoves, 3u);
    EXPECT_EQ(a.losingFirstMoves, 1u) << "parking the Hearth loses";
    // Two Stars, one locked: one open Star before the seat and one after are different states.
    Puzzle stars{{{Star, Star}}, {Star, Star}, 0, 0};
    stars.locked = {{Star}};
    const State before = Start(stars);
    const State after = Apply(stars, before, {MoveKind::SeatFromShelf, Star});
    EXPECT_EQ(before.open, after.open);
    EXPECT_NE(before.Key(), after.Key());
    // Without the lock the same level forgives every first move.
    Puzzle open = puzzle;
    open.locked.clear();
    EXPECT_EQ(Analyse(open).losingFirstMoves, 0u);
}

TEST(Solver, WhichSocketIsLockedDecidesWinOrLoss) {
    // Front: Cube and Star, back: Circle; the plugs come Cube, Circle, Star to two places.
    struct Case {
        const char* what;
        std::vector<ShapeType> locked;
        bool winnable;
    };
    const std::vector<Case> cases = {
        {"nothing locked", {}, true},
        {"the Star locked: the Cube is seated first", {Star}, true},
        {"the Cube locked: the shelf holds it and the Circle, the Star never comes", {Cube}, false},
        // Every socket locked opens at once (level_check refuses such a stage).
        {"both locked", {Cube, Star}, true},
    };
    for (const Case& c : cases) {
        Puzzle puzzle{{{Cube, Star}, {Circle}}, {Cube, Circle, Star}, 2, 0};
        puzzle.locked = {c.locked, {}};
        EXPECT_EQ(Analyse(puzzle).winnable, c.winnable) << c.what;
    }
}

TEST(Solver, TheHammerTakesAPlugForEveryUnseatedSocketLockedOnesIncluded) {
    // As IGM::SmashPlugsOf: the locked Circle's plug leaves with the stage too.
    const Puzzle puzzle = LockedFront();
    const State smashed = Smash(puzzle, Start(puzzle));
    EXPECT_EQ(smashed.stage, 1);
    EXPECT_EQ(smashed.locked, ShapeCounts{});
    // The shelf's Hearth and the first waiting Circle went; Cube and the second Hearth stand, a Circle waits.
    EXPECT_EQ(smashed.shelf[static_cast<size_t>(Cube)], 1);
    EXPECT_EQ(smashed.shelf[static_cast<size_t>(Hearth)], 1);
    EXPECT_EQ(smashed.waiting, (std::vector<uint8_t>{static_cast<uint8_t>(Circle)}));
    EXPECT_TRUE(Search(puzzle).Winnable(smashed));
    EXPECT_FALSE(Analyse(puzzle).hammerStall.has_value());
}

TEST(Solver, AFiftyPlugLevelWithLocksSolvesInWellUnderASecond) {
    // Ten stages of five sockets, the first two of each locked, 6 shelf places, 3 holding places.
    Puzzle puzzle;
    const ShapeType shapes[] = {Cube, Circle, Star, Hearth, Plus, Octagon, Hexagon, Elips};
    for (size_t s = 0; s < 10; ++s) {
        std::vector<ShapeType> stage, locked;
        for (size_t k = 0; k < 5; ++k) stage.push_back(shapes[(s * 3 + k) % 8]);
        locked = {stage[0], stage[1]};
        puzzle.stages.push_back(stage);
        puzzle.locked.push_back(locked);
        // Each stage's plugs come in its own order: the unlocked first.
        for (size_t k = 5; k-- > 0;) puzzle.shelfOrder.push_back(stage[k]);
    }
    puzzle.places = 6;
    puzzle.holding = 3;
    const auto started = std::chrono::steady_clock::now();
    const Analysis a = Analyse(puzzle);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(a.complete);
    EXPECT_TRUE(a.winnable);
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_LT(seconds, 1.0) << a.reachable << " states";
}

}  // namespace
