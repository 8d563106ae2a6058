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
// plug standing on the shelf like any other. No plug of a pile is covered
// (the loader refuses `on` with `hidden` or `ice` in one pile), so a pile
// keeps shapes alone.
//
// Locked sockets: a stage's locked sockets take no plug until every unlocked
// socket of the stage has been seated; then they all open at once and take
// plugs like the others. The plug a locked socket needs meanwhile stands on
// the shelf taking a place (or is parked), which is what makes the order of
// play matter on a short shelf.
// Covered plugs (game/gameplay/plug_cover.h) stand in a shelf place but are
// no move: a mystery plug until a stage drops while it stands on the shelf,
// a frozen one until as many plugs as its ice has steps were seated while it
// stood there. So plugs of one shape are no longer all alike: the shelf keeps
// its covered plugs apart, each as its shape and what is left of its cover.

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

/// A plug as the shelf and the waiting line keep it: its shape (ShapeType's
/// value) in the low three bits, the steps of ice it has left above them, and
/// kHiddenBit for a mystery plug. A plug without a cover is its shape alone.
inline constexpr uint8_t kShapeBits = 0x07;
inline constexpr uint8_t kIceShift = 3;
inline constexpr uint8_t kHiddenBit = 0x80;
constexpr uint8_t PlugCode(ShapeType shape, bool hidden = false, int ice = 0) {
    return static_cast<uint8_t>(static_cast<uint8_t>(shape) | (hidden ? kHiddenBit : 0) |
                                static_cast<uint8_t>(ice << kIceShift));
}
constexpr ShapeType CodeShape(uint8_t code) {
    return static_cast<ShapeType>(code & kShapeBits);
}
constexpr int CodeIce(uint8_t code) {
    return (code & ~kHiddenBit) >> kIceShift;
}
constexpr bool CodeHidden(uint8_t code) {
    return (code & kHiddenBit) != 0;
}
constexpr bool CodeCovered(uint8_t code) {
    return (code & ~kShapeBits) != 0;
}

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
    /// The shapes of each stage's locked sockets (a part of `stages`), the
    /// front stage first; missing or shorter than `stages`: none locked.
    std::vector<std::vector<ShapeType>> locked{};
    /// Each shelf plug's cover, parallel to shelfOrder: PlugCode of Cube with
    /// its hidden bit and ice (0: none). Empty when no plug is covered.
    std::vector<uint8_t> covers{};
};

/// The level file's puzzle: stages ordered by depth, riding plugs left out.
Puzzle FromLevel(const LevelData& level);

/// One moment of play, between moves.
struct State {
    /// Stages dropped so far: stages[stage] is the front one.
    uint8_t stage = 0;
    /// The front stage's sockets that take plugs and are still empty.
    ShapeCounts open{};
    /// The front stage's locked sockets (all empty); they join `open` once
    /// `open` is empty.
    ShapeCounts locked{};
    /// Plugs without a cover standing in the shelf's places.
    ShapeCounts shelf{};
    /// Covered plugs standing in the shelf's places (PlugCode), sorted.
    std::vector<uint8_t> covered;
    /// Plugs parked on the holding tray.
    ShapeCounts held{};
    /// Holding places whose plug has left (seated or smashed): used up.
    uint8_t spent = 0;
    /// Plugs waiting off the shelf, the next one first (PlugCode: a plug
    /// without a cover is its ShapeType value).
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
/// The state after `move` (which must be one of Moves(state)). A seat cracks
/// one step of ice on every frozen plug standing on the shelf (before the
/// freed place takes the next waiting plug); a stage that drops reveals every
/// mystery plug then standing on the shelf.
State Apply(const Puzzle& puzzle, const State& state, Move move);
/// The hammer smashes the front stage: its drop reveals the mystery plugs on
/// the shelf at once; then for each socket not seated (open or locked), in the
/// order of their shapes, one plug of its shape leaves (IGM::SmashPlugsOf):
/// one without a cover standing on the shelf itself first, else the top of a
/// pile (the first pile), else a covered one on the shelf (the one with the
/// most ice left), else one parked on the holding tray (its place is spent),
/// else the top-most buried one in a pile (fewest plugs on it, then the first
/// pile; the plugs above settle down), else the first one waiting. The blow
/// cracks the ice once for every plug it took, as their seats would have; the
/// freed shelf places take waiting plugs, the stage falls (which reveals the
/// mystery plugs they brought in) and the next stage comes to the front.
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
