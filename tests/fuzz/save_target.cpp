// Fuzz target: the save store opening arbitrary bytes as its file.

#include "engine/storage/save_tools.h"
#include "engine/storage/sqlite_store.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& dir = Socketfall::Fuzz::ScratchDir();
    const auto path = dir / "save.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    Socketfall::Fuzz::WriteFile(path, data, size);
    try {
        std::vector<Engine::StoredEntry> before;
        {
            Engine::SqliteStore store(path);
            before = store.Entries();
            Engine::EntriesToJson(store);
            store.SetInt("Level", 1);
        }
        // Whatever opened once opens again, with nothing left to repair and the write kept.
        Engine::SqliteStore again(path);
        if (!again.Warnings().empty() || again.GetInt("Level") != 1) __builtin_trap();
    } catch (const Engine::StorageError&) {
    }
    return 0;
}
