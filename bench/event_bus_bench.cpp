// Raising bus events beside two peers measured in the same run: a plain loop
// over std::function handlers (the floor) and a Boost.Signals2 signal.
// The bus lives in the game's own session, as a player's run sets it up
// (with whatever raise observer that installs). Allocations per raise are
// counted through a replaced global operator new.

#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include <boost/signals2/signal.hpp>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/storage/memory_store.h"
#include "game/core/event_manager.h"

using namespace Corvanta::Managers::Events;

namespace {

// The handler shared by all four benchmarks, so their differences come from the dispatch around
// it. DoNotOptimize keeps the compiler from dropping the count.
struct Listener : Engine::Component {
    long hits = 0;
    void OnEvent(EventArgs*) { benchmark::DoNotOptimize(++hits); }
};

// A run of the game as the player starts it (no events log, no layout log),
// or with `eventsLog` as --events-log.
Socketfall::CommandLine SessionCommandLine(const char* eventsLog) {
    Socketfall::CommandLine cl;
    cl.dataDir = SOCKETFALL_BUILD_DATA;
    cl.headless = true;
    if (eventsLog) cl.eventsLog = eventsLog;
    return cl;
}

struct BusFixture {
    Socketfall::CommandLine cl;
    Socketfall::GameSession session;
    EventManager bus;
    std::vector<Listener*> listeners;

    explicit BusFixture(int handlers, const char* eventsLog = nullptr)
        : cl(SessionCommandLine(eventsLog)), session(cl, std::make_unique<Engine::MemoryStore>()) {
        Engine::Application& app = session.App();
        app.Scenes().Register("Bench", "", [](Engine::Scene&) {});
        Engine::Scene& scene = app.Scenes().LoadScene("Bench");
        bus.Initialize();
        for (int i = 0; i < handlers; ++i) {
            auto& l = scene.CreateObject("L").AddComponent<Listener>();
            listeners.push_back(&l);
            bus.Register(EventTypes::CheckPins, Bind<&Listener::OnEvent>(&l), false);
            bus.RegisterOnStationary(Bind<&Listener::OnEvent>(&l), false);
        }
    }
};

// Take `before` after all set-up and call this straight after the loop, or set-up allocations
// count as raises. 500 allocations over 1000 iterations report 0.5.
void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_raise"] = benchmark::Counter(
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_BusRaise(benchmark::State& state) {
    BusFixture f(static_cast<int>(state.range(0)));
    IntArgs args(1);
    const long before = Bench::Allocations();
    for (auto _ : state) f.bus.InvokeEvent(EventTypes::CheckPins, &args);
    ReportAllocations(state, before);
}
// The run with 0 handlers shows what a raise costs by itself; 1 and 8 show the growth per handler.
BENCHMARK(BM_BusRaise)->Arg(0)->Arg(1)->Arg(8);

// The same raise in a run with --events-log: every raise also writes a line.
void BM_BusRaiseEventsLog(benchmark::State& state) {
    BusFixture f(static_cast<int>(state.range(0)), "/dev/null");
    IntArgs args(1);
    const long before = Bench::Allocations();
    for (auto _ : state) f.bus.InvokeEvent(EventTypes::CheckPins, &args);
    ReportAllocations(state, before);
}
BENCHMARK(BM_BusRaiseEventsLog)->Arg(8);

void BM_FastChain(benchmark::State& state) {
    BusFixture f(static_cast<int>(state.range(0)));
    Vector3Args args(1, 2, 3);
    const long before = Bench::Allocations();
    // Reaches the handlers added through RegisterOnStationary, with no event type to pass.
    for (auto _ : state) f.bus.RunOnStationary(&args);
    ReportAllocations(state, before);
}
BENCHMARK(BM_FastChain)->Arg(0)->Arg(1)->Arg(8);

void BM_PlainFunctionLoop(benchmark::State& state) {
    BusFixture f(static_cast<int>(state.range(0)));
    std::vector<std::function<void(EventArgs*)>> handlers;
    // The fixture only supplies listeners here; its bus is never raised. The std::function objects
    // are built before counting starts.
    for (Listener* l : f.listeners) handlers.emplace_back([l](EventArgs* a) { l->OnEvent(a); });
    IntArgs args(1);
    const long before = Bench::Allocations();
    for (auto _ : state)
        for (auto& h : handlers) h(&args);
    ReportAllocations(state, before);
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(0)->Arg(1)->Arg(8);

void BM_BoostSignals2(benchmark::State& state) {
    BusFixture f(static_cast<int>(state.range(0)));
    boost::signals2::signal<void(EventArgs*)> signal;
    // Connecting happens ahead of the count, so only the cost of raising the signal is reported.
    for (Listener* l : f.listeners) signal.connect([l](EventArgs* a) { l->OnEvent(a); });
    IntArgs args(1);
    const long before = Bench::Allocations();
    for (auto _ : state) signal(&args);
    ReportAllocations(state, before);
}
BENCHMARK(BM_BoostSignals2)->Arg(0)->Arg(1)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
