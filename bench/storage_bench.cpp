// Cost of one saved write: the game saves on every coin and level change, on the main thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/sqlite_store.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct ScratchFolder {
    std::string path = (std::filesystem::temp_directory_path() / "sf_storage_bench_XXXXXX").string();
    bool ok = mkdtemp(path.data()) != nullptr;
    ~ScratchFolder() {
        if (ok) std::filesystem::remove_all(path);
    }
};

void BM_SqliteSetInt(benchmark::State& state) {
    ScratchFolder folder;
    if (!folder.ok) {
        state.SkipWithError("could not create a scratch folder");
        return;
    }
    Engine::SqliteStore store(std::filesystem::path(folder.path) / "save.sqlite");
    for (int i = 0; i < 200; ++i) store.SetInt("Key" + std::to_string(i), i);
    int32_t value = 0;
    for (auto _ : state) store.SetInt("Currency0", ++value);
}
BENCHMARK(BM_SqliteSetInt)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// 10,000 frames that write the save the way a session does: a commit or two
// per level, and at each level end the checkpoint, on the main thread in that
// frame, so it is timed with it. longest_cpu_ms is the worst frame's storage
// cost in the frame thread's own CPU time (what the player waits for);
// longest_ms is the same frame on the wall clock, which on a busy machine also
// counts the thread being preempted. median_us is the usual write.
void BM_SqliteCommitStalls(benchmark::State& state) {
    ScratchFolder folder;
    if (!folder.ok) {
        state.SkipWithError("could not create a scratch folder");
        return;
    }
    const std::filesystem::path path = std::filesystem::path(folder.path) / "save.sqlite";
    {
        Engine::SqliteStore store(path);  // last session's save
        for (int i = 0; i < 200; ++i) store.SetInt("Key" + std::to_string(i), i);
    }
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> levelEndCpu;
    for (auto _ : state) {
        Engine::SqliteStore store(path);
        wall.clear();
        cpu.clear();
        levelEndCpu.clear();
        wall.reserve(10000);
        cpu.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            const double start = MonotonicSeconds();
            const double startCpu = ThreadCpuSeconds();
            store.SetInt("Currency0", i);
            const bool levelEnds = i % 20 == 19;
            if (levelEnds) store.Checkpoint();
            cpu.push_back(ThreadCpuSeconds() - startCpu);
            wall.push_back(MonotonicSeconds() - start);
            if (levelEnds) levelEndCpu.push_back(cpu.back());
        }
    }
    std::vector<double> sortedWall = wall;
    std::sort(sortedWall.begin(), sortedWall.end());
    std::sort(cpu.begin(), cpu.end());
    std::sort(levelEndCpu.begin(), levelEndCpu.end());
    state.counters["median_us"] = cpu[cpu.size() / 2] * 1e6;
    state.counters["longest_cpu_ms"] = cpu.back() * 1e3;
    state.counters["longest_ms"] = sortedWall.back() * 1e3;
    state.counters["level_end_median_cpu_ms"] = levelEndCpu[levelEndCpu.size() / 2] * 1e3;
    state.counters["level_end_p99_cpu_ms"] = levelEndCpu[levelEndCpu.size() * 99 / 100] * 1e3;
    state.counters["over_1ms_cpu"] =
        static_cast<double>(cpu.end() - std::upper_bound(cpu.begin(), cpu.end(), 1e-3));
}
BENCHMARK(BM_SqliteCommitStalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
