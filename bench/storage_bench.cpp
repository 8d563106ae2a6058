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

// 10,000 commits the way a session makes them: a few per level, and the
// checkpoint at each level end, outside the frames. longest_ms is the worst
// frame a write blocked (wall clock: on a busy machine it also counts the
// thread being preempted, which longest_cpu_ms, the thread's own time, does
// not); median_us the usual commit.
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
    std::vector<double> commits;
    double longestCpu = 0.0;
    for (auto _ : state) {
        Engine::SqliteStore store(path);
        commits.clear();
        commits.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            const double start = MonotonicSeconds();
            const double startCpu = ThreadCpuSeconds();
            store.SetInt("Currency0", i);
            longestCpu = std::max(longestCpu, ThreadCpuSeconds() - startCpu);
            commits.push_back(MonotonicSeconds() - start);
            if (i % 20 == 19) store.Checkpoint();  // a level ends
        }
    }
    std::sort(commits.begin(), commits.end());
    state.counters["median_us"] = commits[commits.size() / 2] * 1e6;
    state.counters["longest_ms"] = commits.back() * 1e3;
    state.counters["longest_cpu_ms"] = longestCpu * 1e3;
    state.counters["over_1ms"] =
        static_cast<double>(commits.end() - std::upper_bound(commits.begin(), commits.end(), 1e-3));
}
BENCHMARK(BM_SqliteCommitStalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
