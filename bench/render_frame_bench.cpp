// A whole frame of the densest level in a hidden window on whatever GL is
// here (Mesa's software renderer on the build machines), with the HUD up; the
// CPU part of it that turns the scene into the renderer's draw list; and the
// UI pass alone (the canvas layout and draw list of the full HUD, and the
// press hit test).

#include <benchmark/benchmark.h>

#include <memory>

#include "app/desktop_loop.h"
#include "app/game_session.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/scene_renderer.h"
#include "engine/ui/canvas_renderer.h"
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
    Engine::SceneRenderer* renderer = Engine::SceneRenderer::Current();
    for (auto _ : state) {
        renderer->Build();
        benchmark::DoNotOptimize(renderer->LastFrame().items.size());
    }
    state.counters["draw_items"] = static_cast<double>(renderer->LastFrame().items.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiPass(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    Engine::UiList list;
    for (auto _ : state) {
        list.Clear();
        Engine::UI::DrawCanvas(list);
        benchmark::DoNotOptimize(list.Items().size());
    }
    state.counters["ui_items"] = static_cast<double>(list.Items().size());
}
BENCHMARK(BM_UiPass)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    // A press in the middle of the screen: the whole canvas is walked and nothing takes it.
    const glm::vec2 centre(Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f);
    for (auto _ : state) benchmark::DoNotOptimize(Engine::UI::HitTest(centre));
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
