// Tween engine costs: one frame of 10,000 running tweens, and starting/killing
// 10,000 tweens, with heap allocations counted by a replaced operator new.

#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <functional>

#include <tweeny/tweeny.h>

#include "engine/tween/tween_manager.h"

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
    const long before = Bench::Allocations();
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(Bench::Allocations() - before) / frames;
    state.counters["ns_per_tween"] =
        benchmark::Counter(frames * kTweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceRunningTweens)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The peer: 10,000 tweeny float tweens with the same ease, each writing its value
// through a step callback, stepped one 60 Hz frame at a time. Their length is
// far beyond the run, so every one runs for the whole measurement.
void BM_AdvanceTweenyTweens(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1u << 30).via(tweeny::easing::quadraticOut));
        tweens.back().onStep([v](tweeny::tween<float>&, float x) {
            *v = x;
            return false;
        });
    }
    const long before = Bench::Allocations();
    for (auto _ : state) {
        for (auto& t : tweens) t.step(16);
        benchmark::DoNotOptimize(values.data());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(Bench::Allocations() - before) / frames;
    state.counters["ns_per_tween"] =
        benchmark::Counter(frames * kTweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceTweenyTweens)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The floor: the same work as tightly packed arrays (elapsed, length, from, to)
// and one loop that eases each value and hands it to its setter.
void BM_AdvancePackedFloor(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<float> elapsed(kTweens, 0.0f), length(kTweens, 5.0f), from(kTweens, 0.0f), to(kTweens, 1.0f);
    std::vector<std::function<void(float)>> setters;
    setters.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        setters.emplace_back([v](float x) { *v = x; });
    }
    const long before = Bench::Allocations();
    for (auto _ : state) {
        for (size_t i = 0; i < static_cast<size_t>(kTweens); ++i) {
            float e = elapsed[i] + 1.0f / 60.0f;
            if (e > length[i]) e -= length[i];
            elapsed[i] = e;
            const float t = e / length[i];
            const float eased = t * (2.0f - t);  // OutQuad
            setters[i](from[i] + (to[i] - from[i]) * eased);
        }
        benchmark::DoNotOptimize(values.data());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(Bench::Allocations() - before) / frames;
    state.counters["ns_per_tween"] =
        benchmark::Counter(frames * kTweens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvancePackedFloor)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Starting 10,000 tweens and killing them all, after the pool has warmed up.
void BM_StartAndKillTweens(benchmark::State& state) {
    Engine::TweenManager tweens;
    std::vector<float> values(kTweens, 0.0f);
    StartFloatTweens(tweens, values);
    tweens.KillAll();
    tweens.Update(0.0f, 0.0f);
    const long before = Bench::Allocations();
    for (auto _ : state) {
        StartFloatTweens(tweens, values);
        tweens.KillAll();
        tweens.Update(0.0f, 0.0f);
    }
    const double started = static_cast<double>(state.iterations()) * kTweens;
    state.counters["allocs_per_tween"] = static_cast<double>(Bench::Allocations() - before) / started;
    state.counters["ns_per_tween"] =
        benchmark::Counter(started, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartAndKillTweens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
