// A whole frame of the densest level in a hidden window on whatever GL is
// here (Mesa's software renderer on the build machines), and the CPU part of
// it that turns the scene into the renderer's draw list.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/desktop_loop.h"
#include "app/game_session.h"
#include "engine/scene/scene_renderer.h"
#include "engine/storage/memory_store.h"

namespace {

struct Game {
    Socketfall::CommandLine cl;
    std::unique_ptr<Socketfall::GameSession> session;
    std::unique_ptr<Socketfall::DesktopWindow> window;
    std::string error;

    Game() {
        cl.memoryStore = true;
        cl.seed = 1;
        cl.dataDir = SOCKETFALL_BUILD_DATA;
        auto store = std::make_unique<Engine::MemoryStore>();
        store->SetInt("Level", 7);  // level 8: five stages
        session = std::make_unique<Socketfall::GameSession>(cl, std::move(store));
        window = std::make_unique<Socketfall::DesktopWindow>();
        if (!window->Open(*session, cl, true, error)) return;
        for (int i = 0; i < 90; ++i) window->Frame(1.0 / 60.0);
    }
};

Game& TheGame() {
    static Game* game = new Game();
    return *game;
}

void BM_WholeFrame(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    for (auto _ : state) {
        game.window->Frame(1.0 / 60.0);
        // Wait for the GPU (here: the software rasteriser) so the frame is really done.
        benchmark::DoNotOptimize(game.window->Capture().width);
    }
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond);

void BM_BuildDrawList(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    Engine::SceneRenderer* renderer = Engine::FindSystem<Engine::SceneRenderer>();
    for (auto _ : state) {
        renderer->Build();
        benchmark::DoNotOptimize(renderer->LastFrame().items.size());
    }
    state.counters["draw_items"] = static_cast<double>(renderer->LastFrame().items.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
