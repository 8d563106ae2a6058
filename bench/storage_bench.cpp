// Cost of one saved write: the game saves on every coin and level change, on the main thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/sqlite_store.h"

namespace {

void BM_SqliteSetInt(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "sf_storage_bench_XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("could not create a scratch folder");
        return;
    }
    {
        Engine::SqliteStore store(std::filesystem::path(folder) / "save.sqlite");
        for (int i = 0; i < 200; ++i) {
            store.SetInt("Key" + std::to_string(i), i);
        }
        int32_t value = 0;
        for (auto _ : state) {
            store.SetInt("Currency0", ++value);
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SqliteSetInt)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
