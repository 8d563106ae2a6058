// Tween engine costs: one frame of 10,000 running tweens, and starting/killing
// 10,000 tweens, with heap allocations counted by a replaced operator new.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/tween/tween_manager.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kTweens = 10000;

void StartFloatTweens(Engine::TweenManager& tweens, std::vector<float>& values) {
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tweens.To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 5.0f)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
}

// One frame of 10,000 running float tweens (default ease, endless yoyo so none ever finishes).
void BM_AdvanceRunningTweens(benchmark::State& state) {
    Engine::TweenManager tweens;
    std::vector<float> values(kTweens, 0.0f);
    StartFloatTweens(tweens, values);
    tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    const long before = gAllocations.load();
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / frames;
    state.counters["ns_per_tween"] =
        benchmark::Counter(frames * kTweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceRunningTweens)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Starting 10,000 tweens and killing them all, after the pool has warmed up.
void BM_StartAndKillTweens(benchmark::State& state) {
    Engine::TweenManager tweens;
    std::vector<float> values(kTweens, 0.0f);
    StartFloatTweens(tweens, values);
    tweens.KillAll();
    tweens.Update(0.0f, 0.0f);
    const long before = gAllocations.load();
    for (auto _ : state) {
        StartFloatTweens(tweens, values);
        tweens.KillAll();
        tweens.Update(0.0f, 0.0f);
    }
    const double started = static_cast<double>(state.iterations()) * kTweens;
    state.counters["allocs_per_tween"] = static_cast<double>(gAllocations.load() - before) / started;
    state.counters["ns_per_tween"] =
        benchmark::Counter(started, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartAndKillTweens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
