// The level solver (game/levels/solver.h) on the largest levels it is meant
// for: 10 stages of 5 sockets, 50 plugs, a shelf of 6 places and a holding
// tray of 3, with up to six piles three high standing in the shelf's places
// (the plugs for later stages at the bottom). Analyse is everything
// level_check asks of a level: every reachable state, and the hammer in each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>

#include "game/levels/solver.h"

namespace {

using namespace Socketfall;
using namespace Socketfall::Solver;

Puzzle BigPuzzle(unsigned seed, size_t piles, size_t height) {
    std::mt19937 rng(seed);
    Puzzle puzzle;
    std::vector<ShapeType> order;
    for (int k = 0; k < 10; ++k) {
        std::vector<ShapeType> stage;
        for (int i = 0; i < 5; ++i) stage.push_back(kAllShapes[rng() % kAllShapes.size()]);
        puzzle.stages.push_back(stage);
        order.insert(order.end(), stage.begin(), stage.end());
    }
    // Front stage first, neighbours now and then swapped.
    for (size_t i = 0; i + 1 < order.size(); i += 2)
        if (rng() % 2) std::swap(order[i], order[i + 1]);
    // Each pile takes plugs from past the first stage, the latest one at the bottom.
    std::vector<bool> piled(order.size(), false);
    for (size_t p = 0; p < piles; ++p) {
        std::vector<size_t> chain;
        while (chain.size() < height) {
            const size_t c = 5 + rng() % (order.size() - 5);
            if (!piled[c]) {
                piled[c] = true;
                chain.push_back(c);
            }
        }
        std::sort(chain.rbegin(), chain.rend());
        std::vector<ShapeType> pile;
        for (size_t c : chain) pile.push_back(order[c]);
        puzzle.piles.push_back(pile);
    }
    for (size_t i = 0; i < order.size(); ++i)
        if (!piled[i]) puzzle.shelfOrder.push_back(order[i]);
    puzzle.places = 6;
    puzzle.holding = 3;
    return puzzle;
}

void BM_AnalyseFiftyPlugs(benchmark::State& state) {
    const auto piles = static_cast<size_t>(state.range(0));
    size_t reachable = 0;
    size_t seed = 0;
    double slowest = 0.0;
    for (auto _ : state) {
        const Puzzle puzzle = BigPuzzle(static_cast<unsigned>(seed++ % 8), piles, 3);
        // Processor time, so a busy machine does not count against the search.
        const std::clock_t begin = std::clock();
        const Analysis a = Analyse(puzzle);
        slowest = std::max(slowest, 1000.0 * static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC);
        reachable = std::max(reachable, a.reachable);
        benchmark::DoNotOptimize(a.winnable);
    }
    // Eight levels in turn: the slowest of them, and the most states one reaches.
    state.counters["slowest ms"] = slowest;
    state.counters["most states"] = static_cast<double>(reachable);
}
BENCHMARK(BM_AnalyseFiftyPlugs)->Arg(0)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
