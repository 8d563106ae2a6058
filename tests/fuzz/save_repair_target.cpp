// Fuzz target: the save's repair, structure-aware. Each input starts from a real save (progress,
// coins, records, a level list, with its last-good copy) and is read as a list of damages: rows
// rewritten with other keys, types and values, rows added or dropped, bytes of the file changed
// or the file cut short. The damaged save must always open (no player is locked out), keep every
// game value either as it was, as the last-good copy had it, or with a warning, and reopen clean.

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/sqlite_store.h"
#include "game/levels/save_repair.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

const char* const kKeys[] = {"Level",        "Currency0",          "Stars3",        "BestTime3", "LevelList",
                             "SoundFxState", "DailyStars20270103", "Level.damaged", "Curre#cy0", ""};

void Sql(const fs::path& path, const std::string& sql, const std::vector<std::string>& texts = {}) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            for (size_t i = 0; i < texts.size(); ++i)
                sqlite3_bind_blob(statement, static_cast<int>(i + 1), texts[i].data(),
                                  static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
            sqlite3_step(statement);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

// Reads bytes off the input; zeros once it runs out.
struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Text() {
        const size_t length = Byte() % 16;
        std::string text;
        for (size_t i = 0; i < length && More(); ++i) text += static_cast<char>(Byte());
        return text;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& dir = Socketfall::Fuzz::ScratchDir();
    const fs::path path = dir / "save.sqlite";
    for (const fs::path& file : Engine::SqliteStore::SaveFiles(path)) fs::remove(file);
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("save.sqlite.damaged-")) fs::remove(entry.path());
    std::map<std::string, Engine::StoredValue> lastGood;
    {
        Engine::SqliteStore store(path);
        store.SetInt("Level", 12);
        store.SetInt("Currency0", 1234);
        store.SetInt("Stars3", 3);
        store.SetFloat("BestTime3", 21.5f);
        store.SetString("LevelList", R"({"levels":[0,1,2,3,4,5]})");
        store.SetInt("SoundFxState", 1);
        store.Checkpoint();
        for (const auto& entry : store.Entries()) lastGood.emplace(entry.key, entry.value);
        store.SetInt("Level", 13);
    }
    std::map<std::string, Engine::StoredValue> before = lastGood;
    before["Level"] = Engine::StoredValue{int32_t{13}};

    Input in{data, size};
    for (int damage = 0; damage < 8 && in.More(); ++damage) {
        const uint8_t kind = in.Byte() % 7;
        const std::string key = kKeys[in.Byte() % (sizeof kKeys / sizeof *kKeys)];
        switch (kind) {
            case 0:  // a key renamed
                Sql(path, "UPDATE kv SET key = CAST(?2 AS TEXT) WHERE key = CAST(?1 AS TEXT)",
                    {key, in.Text()});
                break;
            case 1:  // a key stored as bytes
                Sql(path, "UPDATE kv SET key = CAST(key AS BLOB) WHERE key = CAST(?1 AS TEXT)", {key});
                break;
            case 2:  // a type changed
                Sql(path,
                    "UPDATE kv SET type = " + std::to_string(static_cast<int8_t>(in.Byte())) +
                        " WHERE key = CAST(?1 AS TEXT)",
                    {key});
                break;
            case 3:  // a value changed, keeping or losing its type
                Sql(path,
                    "UPDATE kv SET value = CASE ?2 WHEN '' THEN NULL ELSE ?2 END WHERE key = CAST(?1 AS "
                    "TEXT)",
                    {key, in.Text()});
                break;
            case 4:  // a row added with any type
                Sql(path,
                    "INSERT OR REPLACE INTO kv VALUES (CAST(?1 AS TEXT), " + std::to_string(in.Byte() % 4) +
                        ", ?2)",
                    {key, in.Text()});
                break;
            case 5: {  // bytes of the file changed
                const size_t length = fs::file_size(path);
                const size_t offset = (size_t{in.Byte()} << 8 | in.Byte()) % (length ? length : 1);
                const std::string bytes = in.Text();
                Socketfall::Fuzz::WriteAt(path, offset, bytes);
                break;
            }
            case 6:  // cut short
                fs::resize_file(path, (size_t{in.Byte()} << 8 | in.Byte()) % (fs::file_size(path) + 1));
                break;
        }
    }

    Engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    try {
        Engine::SqliteStore store(path);
        for (const std::string& warning : store.Warnings()) log.Warning(warning);
        Socketfall::RepairStoredProgress(store, log);
        // Nothing lost in silence: a game value differing from both the save's and the last-good
        // copy's comes with a warning.
        for (const auto& [key, value] : before) {
            const Engine::StoredValue* now = store.Find(key);
            const bool kept = now && (*now == value || *now == lastGood[key]);
            if (!kept && log.Captured().empty()) {
                std::fprintf(stderr, "lost %s\n", key.c_str());
                __builtin_trap();
            }
        }
        store.SetInt("Level", 20);
    } catch (const Engine::StorageError&) {
        // Locked out of a save the game itself made.
        __builtin_trap();
    }
    Engine::SqliteStore again(path);
    if (!again.Warnings().empty() || again.GetInt("Level") != 20) __builtin_trap();
    Engine::Log quiet;
    quiet.SetConsole(false);
    if (Socketfall::RepairStoredProgress(again, quiet) != 0) __builtin_trap();
    return 0;
}
