#include "game/levels/solver.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <unordered_set>

#include "game/levels/level_data.h"

namespace Socketfall::Solver {

namespace {

size_t Index(ShapeType shape) {
    return static_cast<size_t>(shape);
}

// More plugs than any pile can have on top of one of its plugs.
constexpr size_t kMaxPileDepth = 8;

size_t Total(const ShapeCounts& counts) {
    return std::accumulate(counts.begin(), counts.end(), size_t{0});
}

ShapeCounts CountsOf(const std::vector<ShapeType>& shapes) {
    ShapeCounts counts{};
    for (ShapeType shape : shapes) ++counts[Index(shape)];
    return counts;
}

// A plug stands on the shelf: counted by shape, or kept apart while covered.
void Stand(State& state, uint8_t code) {
    if (!CodeCovered(code)) {
        ++state.shelf[Index(CodeShape(code))];
        return;
    }
    state.covered.insert(std::upper_bound(state.covered.begin(), state.covered.end(), code), code);
}

// Places on the shelf in use: plugs standing there themselves, covered or not, and piles.
size_t Standing(const State& state) {
    size_t standing = Total(state.shelf) + state.covered.size();
    for (PileCode pile : state.piles) standing += pile != 0 ? 1 : 0;
    return standing;
}

// Takes the `k`th plug from the shelf up out of pile `i`; the plugs above settle
// down. A pile left with one plug is that plug standing on the shelf (piles
// never hold a covered plug, so it stands free).
void TakeFromPile(State& state, size_t i, size_t k) {
    const PileCode pile = state.piles[i];
    const size_t height = PileHeight(pile);
    std::vector<ShapeType> rest;
    for (size_t j = 0; j < height; ++j)
        if (j != k) rest.push_back(PileShape(pile, j));
    if (rest.size() == 1) {
        ++state.shelf[Index(rest[0])];
        state.piles[i] = 0;
    } else {
        state.piles[i] = EncodePile(rest);
    }
}

// Freed shelf places take the next waiting plugs, in order.
void Refill(const Puzzle& puzzle, State& state) {
    if (puzzle.places == 0) return;
    size_t standing = Standing(state);
    size_t taken = 0;
    while (standing < puzzle.places && taken < state.waiting.size()) {
        Stand(state, state.waiting[taken++]);
        ++standing;
    }
    state.waiting.erase(state.waiting.begin(), state.waiting.begin() + static_cast<long>(taken));
}

// The stage at `index` as it comes to the front: its unlocked sockets open, the others locked.
void EnterStage(const Puzzle& puzzle, size_t index, State& state) {
    state.open = CountsOf(puzzle.stages[index]);
    state.locked = index < puzzle.locked.size() ? CountsOf(puzzle.locked[index]) : ShapeCounts{};
    for (size_t s = 0; s < state.open.size(); ++s)
        state.open[s] = static_cast<uint8_t>(state.open[s] - std::min(state.open[s], state.locked[s]));
}

// A seat cracks one step of every frozen plug's ice on the shelf; at 0 the plug is free.
void Crack(State& state) {
    std::vector<uint8_t> still;
    for (uint8_t code : state.covered) {
        if (CodeHidden(code)) {
            still.push_back(code);
            continue;
        }
        const int ice = CodeIce(code) - 1;
        if (ice <= 0)
            ++state.shelf[Index(CodeShape(code))];
        else
            still.push_back(PlugCode(CodeShape(code), false, ice));
    }
    std::sort(still.begin(), still.end());
    state.covered = std::move(still);
}

// A stage drops: every mystery plug standing on the shelf shows its shape.
void Reveal(State& state) {
    std::erase_if(state.covered, [&state](uint8_t code) {
        if (!CodeHidden(code)) return false;
        ++state.shelf[Index(CodeShape(code))];
        return true;
    });
}

// With every unlocked socket seated the locks open; a stage whose last socket
// closed drops and the next one comes to the front.
void NextStageIfDone(const Puzzle& puzzle, State& state) {
    while (state.stage < puzzle.stages.size() && Total(state.open) == 0) {
        if (Total(state.locked) > 0) {
            state.open = state.locked;
            state.locked = {};
            return;
        }
        ++state.stage;
        if (state.stage < puzzle.stages.size()) EnterStage(puzzle, state.stage, state);
    }
}

}  // namespace

PileCode EncodePile(const std::vector<ShapeType>& bottomToTop) {
    if (bottomToTop.size() < 2) return 0;
    auto code = static_cast<PileCode>(bottomToTop.size());
    for (size_t k = 0; k < bottomToTop.size(); ++k)
        code = static_cast<PileCode>(code | (Index(bottomToTop[k]) << (2 + 3 * k)));
    return code;
}

size_t PileHeight(PileCode pile) {
    return pile & 3u;
}

ShapeType PileShape(PileCode pile, size_t k) {
    return static_cast<ShapeType>((pile >> (2 + 3 * k)) & 7u);
}

Puzzle FromLevel(const LevelData& level) {
    Puzzle puzzle;
    std::vector<size_t> order(level.stages.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return level.stages[a].depth < level.stages[b].depth; });
    for (size_t s : order) {
        std::vector<ShapeType> shapes;
        for (const SocketData& socket : level.stages[s].sockets) shapes.push_back(socket.shape);
        puzzle.stages.push_back(std::move(shapes));
    }
    for (size_t s : order) {
        std::vector<ShapeType> shapes;
        for (const SocketData& socket : level.stages[s].sockets)
            if (socket.locked) shapes.push_back(socket.shape);
        puzzle.locked.push_back(std::move(shapes));
    }
    std::vector<bool> riding(level.plugs.size(), false);
    for (const StageData& stage : level.stages)
        for (size_t index : stage.plugs)
            if (index < riding.size()) riding[index] = true;
    std::vector<bool> piled(level.plugs.size(), false);
    for (const std::vector<size_t>& pile : PilesOf(level)) {
        std::vector<ShapeType> shapes;
        for (size_t index : pile) {
            shapes.push_back(level.plugs[index].shape);
            piled[index] = true;
        }
        puzzle.piles.push_back(std::move(shapes));
    }
    bool anyCover = false;
    std::vector<uint8_t> covers;
    for (size_t i = 0; i < level.plugs.size(); ++i) {
        if (riding[i] || piled[i]) continue;
        const PlugData& plug = level.plugs[i];
        puzzle.shelfOrder.push_back(plug.shape);
        covers.push_back(PlugCode(ShapeType::Cube, plug.hidden, plug.ice));
        anyCover = anyCover || plug.hidden || plug.ice > 0;
    }
    if (anyCover) puzzle.covers = std::move(covers);
    puzzle.places = level.tray.slots > 0 ? static_cast<size_t>(level.tray.slots) : 0;
    puzzle.holding = level.holding.places > 0 ? static_cast<size_t>(level.holding.places) : 0;
    return puzzle;
}

namespace {

std::string KeyOf(const State& state, const std::vector<PileCode>& piles) {
    // Written in place: the search builds one key per state it meets, and nothing else costs as much.
    std::string key(
        3 + state.open.size() * 4 + state.covered.size() + piles.size() * 2 + state.waiting.size(), '\0');
    char* at = key.data();
    *at++ = static_cast<char>(state.stage);
    *at++ = static_cast<char>(state.spent);
    for (const ShapeCounts* counts : {&state.open, &state.locked, &state.shelf, &state.held})
        for (uint8_t c : *counts) *at++ = static_cast<char>(c);
    *at++ = static_cast<char>(state.covered.size());
    for (uint8_t c : state.covered) *at++ = static_cast<char>(c);
    for (PileCode pile : piles) {
        *at++ = static_cast<char>(pile & 0xff);
        *at++ = static_cast<char>(pile >> 8);
    }
    for (uint8_t w : state.waiting) *at++ = static_cast<char>(w);
    return key;
}

}  // namespace

std::string State::Key() const {
    return KeyOf(*this, piles);
}

State Start(const Puzzle& puzzle) {
    State state;
    for (const std::vector<ShapeType>& pile : puzzle.piles) state.piles.push_back(EncodePile(pile));
    // The piles stand in places of their own from the start (the loader holds them to the first ones).
    const size_t free = puzzle.places > puzzle.piles.size() ? puzzle.places - puzzle.piles.size() : 0;
    for (size_t i = 0; i < puzzle.shelfOrder.size(); ++i) {
        const uint8_t cover = i < puzzle.covers.size() ? puzzle.covers[i] : 0;
        const uint8_t code = static_cast<uint8_t>(PlugCode(puzzle.shelfOrder[i]) | cover);
        if (puzzle.places == 0 || i < free)
            Stand(state, code);
        else
            state.waiting.push_back(code);
    }
    if (!puzzle.stages.empty()) EnterStage(puzzle, 0, state);
    NextStageIfDone(puzzle, state);
    return state;
}

bool Won(const Puzzle& puzzle, const State& state) {
    return state.stage >= puzzle.stages.size();
}

std::vector<Move> Moves(const Puzzle& puzzle, const State& state) {
    std::vector<Move> moves;
    if (Won(puzzle, state)) return moves;
    for (ShapeType shape : kAllShapes)
        if (state.open[Index(shape)] > 0 && state.shelf[Index(shape)] > 0)
            moves.push_back({MoveKind::SeatFromShelf, shape});
    for (size_t i = 0; i < state.piles.size(); ++i)
        if (const PileCode pile = state.piles[i]; pile != 0) {
            const ShapeType top = PileShape(pile, PileHeight(pile) - 1);
            if (state.open[Index(top)] > 0)
                moves.push_back({MoveKind::SeatFromShelf, top, static_cast<uint8_t>(i)});
        }
    for (ShapeType shape : kAllShapes)
        if (state.open[Index(shape)] > 0 && state.held[Index(shape)] > 0)
            moves.push_back({MoveKind::SeatFromHolding, shape});
    if (Total(state.held) + state.spent < puzzle.holding) {
        for (ShapeType shape : kAllShapes)
            if (state.shelf[Index(shape)] > 0) moves.push_back({MoveKind::Park, shape});
        for (size_t i = 0; i < state.piles.size(); ++i)
            if (const PileCode pile = state.piles[i]; pile != 0)
                moves.push_back(
                    {MoveKind::Park, PileShape(pile, PileHeight(pile) - 1), static_cast<uint8_t>(i)});
    }
    return moves;
}

State Apply(const Puzzle& puzzle, const State& state, Move move) {
    State next = state;
    const size_t s = Index(move.shape);
    // A plug off the top of a pile: the one below is the new top.
    const bool fromPile = move.pile != kNoPile && move.kind != MoveKind::SeatFromHolding;
    if (fromPile) {
        TakeFromPile(next, move.pile, PileHeight(next.piles[move.pile]) - 1);
        ++next.shelf[s];
    }
    switch (move.kind) {
        case MoveKind::SeatFromShelf:
            --next.shelf[s];
            --next.open[s];
            Crack(next);
            break;
        case MoveKind::SeatFromHolding:
            --next.held[s];
            --next.open[s];
            ++next.spent;
            Crack(next);
            break;
        case MoveKind::Park:
            --next.shelf[s];
            ++next.held[s];
            break;
    }
    // The stage drops once its seat has settled, when the freed place has taken its next plug.
    Refill(puzzle, next);
    const uint8_t before = next.stage;
    NextStageIfDone(puzzle, next);
    if (next.stage != before) Reveal(next);
    return next;
}

State Smash(const Puzzle& puzzle, const State& state) {
    State next = state;
    if (Won(puzzle, next)) return next;
    // A locked socket is a socket still without its plug: its plug leaves too.
    for (size_t s = 0; s < next.open.size(); ++s)
        next.open[s] = static_cast<uint8_t>(next.open[s] + next.locked[s]);
    next.locked = {};
    // The stage counts as dropped the moment the hammer is sent, before it strikes.
    Reveal(next);
    size_t taken = 0;
    for (ShapeType shape : kAllShapes) {
        const size_t s = Index(shape);
        for (; next.open[s] > 0; --next.open[s]) {
            ++taken;
            // 1. A free plug standing on the shelf itself.
            if (next.shelf[s] > 0) {
                --next.shelf[s];
                continue;
            }
            // 2. The top of a pile, the first pile first.
            bool fromTop = false;
            for (size_t i = 0; i < next.piles.size() && !fromTop; ++i)
                if (const PileCode pile = next.piles[i];
                    pile != 0 && PileShape(pile, PileHeight(pile) - 1) == shape) {
                    TakeFromPile(next, i, PileHeight(pile) - 1);
                    fromTop = true;
                }
            if (fromTop) continue;
            // 3. A covered one on the shelf; sorted, the last of the shape has the most ice left.
            if (const auto covered = std::find_if(next.covered.rbegin(), next.covered.rend(),
                                                  [shape](uint8_t code) { return CodeShape(code) == shape; });
                covered != next.covered.rend()) {
                next.covered.erase(std::next(covered).base());
                continue;
            }
            // 4. One parked on the holding tray: its place is spent.
            if (next.held[s] > 0) {
                --next.held[s];
                ++next.spent;
                continue;
            }
            // 5. The top-most buried one: fewest plugs standing on it, then the first pile.
            size_t bestPile = next.piles.size(), bestK = 0, bestAbove = kMaxPileDepth;
            for (size_t i = 0; i < next.piles.size(); ++i) {
                const PileCode pile = next.piles[i];
                const size_t height = PileHeight(pile);
                for (size_t k = 0; k + 1 < height; ++k)
                    if (PileShape(pile, k) == shape && height - 1 - k < bestAbove) {
                        bestPile = i;
                        bestK = k;
                        bestAbove = height - 1 - k;
                    }
            }
            if (bestPile < next.piles.size()) {
                TakeFromPile(next, bestPile, bestK);
                continue;
            }
            // 6. The first one waiting.
            if (const auto w = std::find_if(next.waiting.begin(), next.waiting.end(),
                                            [shape](uint8_t code) { return CodeShape(code) == shape; });
                w != next.waiting.end()) {
                next.waiting.erase(w);
                continue;
            }
            --taken;
        }
    }
    // The blow cracks the ice once for every plug it took, as their seats would have.
    for (size_t i = 0; i < taken; ++i) Crack(next);
    // The struck stage falls as the plugs it let in take their places: they are revealed too.
    Refill(puzzle, next);
    Reveal(next);
    NextStageIfDone(puzzle, next);
    return next;
}

Search::Search(Puzzle puzzle, size_t maxStates) : puzzle_(std::move(puzzle)), maxStates_(maxStates) {}

bool Search::Winnable(const State& state) {
    if (Won(puzzle_, state)) return true;
    // Without the hammer no move depends on which pile is which: piles alike in
    // content but in another order win or lose alike, so they share one answer.
    std::vector<PileCode> piles = state.piles;
    std::sort(piles.begin(), piles.end());
    std::string key = KeyOf(state, piles);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    if (memo_.size() >= maxStates_) {
        exhausted_ = true;
        return false;
    }
    bool wins = false;
    for (Move move : Moves(puzzle_, state))
        if (Winnable(Apply(puzzle_, state, move))) {
            wins = true;
            break;
        }
    memo_.emplace(std::move(key), wins);
    return wins;
}

std::vector<Move> Search::WinningMoves(const State& state) {
    std::vector<Move> winning;
    for (Move move : Moves(puzzle_, state))
        if (Winnable(Apply(puzzle_, state, move))) winning.push_back(move);
    return winning;
}

Analysis Analyse(const Puzzle& puzzle, size_t maxStates) {
    Analysis analysis;
    Search search(puzzle, maxStates);
    const State start = Start(puzzle);
    analysis.winnable = search.Winnable(start);
    const std::vector<Move> first = Moves(puzzle, start);
    analysis.firstMoves = first.size();
    for (Move move : first)
        if (!search.Winnable(Apply(puzzle, start, move))) ++analysis.losingFirstMoves;

    // Breadth first from the start: every reachable state once, fewest moves first.
    std::vector<size_t> choices;
    std::unordered_set<std::string> seen{start.Key()};
    std::deque<State> frontier{start};
    // The hammer check wants the earliest stage and the fewest seats; kept as the best found so far.
    auto earlier = [&](const HammerUse& a, const HammerUse& b) {
        return a.stage != b.stage ? a.stage < b.stage : a.seated < b.seated;
    };
    while (!frontier.empty() && seen.size() <= maxStates) {
        const State state = std::move(frontier.front());
        frontier.pop_front();
        if (Won(puzzle, state)) continue;
        const bool winnable = search.Winnable(state);
        const std::vector<Move> moves = Moves(puzzle, state);
        if (!winnable) {
            ++analysis.losingStates;
        } else {
            choices.push_back(moves.size());
            if (!search.Winnable(Smash(puzzle, state))) {
                size_t open = Total(state.locked);
                for (uint8_t c : state.open) open += c;
                const HammerUse use{state.stage, puzzle.stages[state.stage].size() - open};
                if (!analysis.hammerStall || earlier(use, *analysis.hammerStall)) analysis.hammerStall = use;
            }
        }
        for (Move move : moves) {
            State next = Apply(puzzle, state, move);
            if (seen.insert(next.Key()).second) frontier.push_back(std::move(next));
        }
    }
    analysis.reachable = seen.size();
    analysis.complete = frontier.empty() && !search.Exhausted();
    if (!choices.empty()) {
        std::sort(choices.begin(), choices.end());
        analysis.movesMin = choices.front();
        analysis.movesMedian = choices[choices.size() / 2];
        analysis.movesMax = choices.back();
    }
    return analysis;
}

}  // namespace Socketfall::Solver
