#pragma once
// The level as a puzzle of choices, and an exhaustive search over it. A level
// is reduced to what the player's moves act on: the stages front to back with
// the shapes of their sockets, the shelf's places and the order the plugs
// wait in, and the holding tray's places. Plugs of one shape are
// interchangeable, so a state counts plugs by shape; the search memoises
// every state it meets and proves whether the level can still be won from it.
//
// Moves: seat a plug standing on the shelf, or one parked on the holding
// tray, in an open socket of the front stage that takes its shape; park a
// plug standing on the shelf on a free holding place. A freed shelf place
// takes the next waiting plug. Each holding place takes one plug a level: once
// its plug has left it is spent. (Were places reusable, parking would only
// widen the shelf and no choice would ever lose: whatever is parked can be
// seated from either row.) A state without a move (no holding place left and
// nothing fitting) is lost; the game raises LevelFail there when the level
// has a holding tray, and without one the countdown runs out.
//
// Piles (plugs standing on plugs) are kept plug by plug, each pile by its
// place in the file, since which plug of which pile the hammer takes depends
// on both: only a pile's top plug can be seated or parked, and a pile takes
// one shelf place until its last plug has left. A pile down to one plug is a
// plug standing on the shelf like any other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/art/shape_type.h"

namespace Socketfall {

struct LevelData;

namespace Solver {

/// Counts by shape, indexed by ShapeType's value.
using ShapeCounts = std::array<uint8_t, kShapeCount>;

/// What of a level the search needs.
struct Puzzle {
    /// The shapes of each stage's sockets, the front stage first.
    std::vector<std::vector<ShapeType>> stages;
    /// Plugs that go to the shelf, in file order (plugs riding on a stage left out).
    std::vector<ShapeType> shelfOrder;
    /// Places on the shelf; 0 stands every plug on it.
    size_t places = 0;
    /// Places on the holding tray; 0 when the level has none.
    size_t holding = 0;
    /// Piles of two or three plugs standing on the shelf from the start, each
    /// from the plug on the shelf to the top, in the file order of the plugs on
    /// the shelf (their plugs are not in shelfOrder).
    std::vector<std::vector<ShapeType>> piles{};
};

/// The level file's puzzle: stages ordered by depth, riding plugs left out.
Puzzle FromLevel(const LevelData& level);

/// One moment of play, between moves.
struct State {
    /// Stages dropped so far: stages[stage] is the front one.
    uint8_t stage = 0;
    /// The front stage's sockets still open.
    ShapeCounts open{};
    /// Plugs standing in the shelf's places.
    ShapeCounts shelf{};
    /// Plugs parked on the holding tray.
    ShapeCounts held{};
    /// Holding places whose plug has left (seated or smashed): used up.
    uint8_t spent = 0;
    /// Plugs waiting off the shelf, the next one first (ShapeType values).
    std::vector<uint8_t> waiting;
    /// Each of the puzzle's piles as it stands now (PileCode); 0 once it is
    /// down to one plug (counted in `shelf` then) or gone.
    std::vector<uint16_t> piles{};

    /// A compact key: equal states, equal keys.
    std::string Key() const;
};

/// A pile in a few bits: its height in bits 0-1 (2 or 3; 0 when it is no
/// pile any more), then 3 bits per plug's ShapeType from the one on the shelf up.
using PileCode = uint16_t;
PileCode EncodePile(const std::vector<ShapeType>& bottomToTop);
/// The height of a pile, and the shape of its `k`th plug counted from the shelf.
size_t PileHeight(PileCode pile);
ShapeType PileShape(PileCode pile, size_t k);

enum class MoveKind : uint8_t { SeatFromShelf, SeatFromHolding, Park };

/// Marks a move of a plug standing on the shelf itself (not the top of a pile).
inline constexpr uint8_t kNoPile = 0xff;

/// A move by its kind and the plug's shape: the distinct moves of a state. A
/// plug taken from the top of a pile names the pile (its index in
/// Puzzle::piles); plugs standing on the shelf themselves count once per shape.
struct Move {
    MoveKind kind = MoveKind::SeatFromShelf;
    ShapeType shape = ShapeType::Cube;
    uint8_t pile = kNoPile;
    bool operator==(const Move&) const = default;
};

/// The state at the start of the level.
State Start(const Puzzle& puzzle);
/// Every stage has dropped.
bool Won(const Puzzle& puzzle, const State& state);
/// The distinct moves of `state`, seats first; empty once won or lost.
std::vector<Move> Moves(const Puzzle& puzzle, const State& state);
/// The state after `move` (which must be one of Moves(state)).
State Apply(const Puzzle& puzzle, const State& state, Move move);
/// The hammer smashes the front stage: for each open socket, in the order of
/// their shapes, one plug of its shape leaves (IGM::SmashPlugsOf): one standing
/// on the shelf itself first, else the top of a pile (the first pile), else one
/// parked on the holding tray (its place is spent), else the top-most buried
/// one (fewest plugs on it, then the first pile; the plugs above settle down),
/// else the first one waiting. The freed shelf places take waiting plugs and
/// the next stage comes to the front.
State Smash(const Puzzle& puzzle, const State& state);

/// The memoised search. Not thread-safe; cheap to keep for a level's play.
class Search {
public:
    /// Gives up (Exhausted) past `maxStates` distinct states.
    explicit Search(Puzzle puzzle, size_t maxStates = 4'000'000);

    /// True when some line of moves from `state` wins (the hammer left unused).
    bool Winnable(const State& state);
    /// The moves of `state` after which the level can still be won.
    std::vector<Move> WinningMoves(const State& state);
    /// The state count passed `maxStates`; answers since then are guesses (false).
    bool Exhausted() const { return exhausted_; }
    /// Distinct states proven so far.
    size_t Proven() const { return memo_.size(); }
    const Puzzle& GetPuzzle() const { return puzzle_; }

private:
    Puzzle puzzle_;
    size_t maxStates_;
    bool exhausted_ = false;
    std::unordered_map<std::string, bool> memo_;
};

/// A hammer used during play: on the stage at the front once `stage` stages
/// have dropped, after `seated` of its sockets got their plugs.
struct HammerUse {
    size_t stage = 0;
    size_t seated = 0;
};

/// What the search finds about a level, for the designer's table.
struct Analysis {
    /// Some line of moves from the start wins.
    bool winnable = false;
    /// The search ran to the end (false: too many states, the figures are partial).
    bool complete = true;
    /// States reachable from the start.
    size_t reachable = 0;
    /// Distinct moves of every reachable state from which the level can still
    /// be won (the choices a player on a winning line faces): min, median, max.
    size_t movesMin = 0;
    size_t movesMedian = 0;
    size_t movesMax = 0;
    /// Distinct moves at the start, and how many of them lead only to losing states.
    size_t firstMoves = 0;
    size_t losingFirstMoves = 0;
    /// Reachable states from which no line wins (the player has already lost).
    size_t losingStates = 0;
    /// The first winnable reachable state (front to back, fewest seats first)
    /// in which the hammer leaves a level that cannot be won; nullopt when the
    /// hammer keeps it winnable wherever it is used.
    std::optional<HammerUse> hammerStall;
};

/// Runs the search over every state reachable from the start.
Analysis Analyse(const Puzzle& puzzle, size_t maxStates = 4'000'000);

}  // namespace Solver
}  // namespace Socketfall
