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

// Freed shelf places take the next waiting plugs, in order.
void Refill(const Puzzle& puzzle, State& state) {
    if (puzzle.places == 0) return;
    size_t standing = Total(state.shelf) + state.covered.size();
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
    bool anyCover = false;
    std::vector<uint8_t> covers;
    for (size_t i = 0; i < level.plugs.size(); ++i) {
        if (riding[i]) continue;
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

std::string State::Key() const {
    std::string key;
    key.reserve(1 + open.size() * 3 + waiting.size());
    key.push_back(static_cast<char>(stage));
    key.push_back(static_cast<char>(spent));
    for (const ShapeCounts* counts : {&open, &locked, &shelf, &held})
        for (uint8_t c : *counts) key.push_back(static_cast<char>(c));
    key.push_back(static_cast<char>(covered.size()));
    for (uint8_t c : covered) key.push_back(static_cast<char>(c));
    for (uint8_t w : waiting) key.push_back(static_cast<char>(w));
    return key;
}

State Start(const Puzzle& puzzle) {
    State state;
    for (size_t i = 0; i < puzzle.shelfOrder.size(); ++i) {
        const uint8_t cover = i < puzzle.covers.size() ? puzzle.covers[i] : 0;
        const uint8_t code = static_cast<uint8_t>(PlugCode(puzzle.shelfOrder[i]) | cover);
        if (puzzle.places == 0 || i < puzzle.places)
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
    for (ShapeType shape : kAllShapes)
        if (state.open[Index(shape)] > 0 && state.held[Index(shape)] > 0)
            moves.push_back({MoveKind::SeatFromHolding, shape});
    if (Total(state.held) + state.spent < puzzle.holding)
        for (ShapeType shape : kAllShapes)
            if (state.shelf[Index(shape)] > 0) moves.push_back({MoveKind::Park, shape});
    return moves;
}

State Apply(const Puzzle& puzzle, const State& state, Move move) {
    State next = state;
    const size_t s = Index(move.shape);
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
            // Sorted: the last covered plug of the shape has the most ice left.
            const auto covered = std::find_if(next.covered.rbegin(), next.covered.rend(),
                                              [shape](uint8_t code) { return CodeShape(code) == shape; });
            const auto w = std::find_if(next.waiting.begin(), next.waiting.end(),
                                        [shape](uint8_t code) { return CodeShape(code) == shape; });
            if (next.shelf[s] > 0) {
                --next.shelf[s];
            } else if (covered != next.covered.rend()) {
                next.covered.erase(std::next(covered).base());
            } else if (next.held[s] > 0) {
                --next.held[s];
                ++next.spent;
            } else if (w != next.waiting.end()) {
                next.waiting.erase(w);
            } else {
                continue;
            }
            ++taken;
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
    std::string key = state.Key();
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
        if (!winnable) {
            ++analysis.losingStates;
        } else {
            const std::vector<Move> moves = Moves(puzzle, state);
            choices.push_back(moves.size());
            if (!search.Winnable(Smash(puzzle, state))) {
                size_t open = Total(state.locked);
                for (uint8_t c : state.open) open += c;
                const HammerUse use{state.stage, puzzle.stages[state.stage].size() - open};
                if (!analysis.hammerStall || earlier(use, *analysis.hammerStall)) analysis.hammerStall = use;
            }
        }
        for (Move move : Moves(puzzle, state)) {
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
