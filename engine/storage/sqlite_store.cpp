#include "engine/storage/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace Engine {

namespace {

// Row type tags on disk; they equal the StoredValue variant indices.
constexpr int64_t kIntTag = 0;
constexpr int64_t kFloatTag = 1;
constexpr int64_t kStringTag = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kIntTag, StoredValue>, int32_t> &&
              std::is_same_v<std::variant_alternative_t<kFloatTag, StoredValue>, float> &&
              std::is_same_v<std::variant_alternative_t<kStringTag, StoredValue>, std::string>);

constexpr const char* kFreshSaveHint = "move it away to start a fresh save";

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Empty views may carry a null pointer, which SQLite would bind as NULL instead of ''.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

// Decodes the value of one kv row, or says in `problem` why the row cannot be used.
std::optional<StoredValue> DecodeRow(sqlite3_stmt* row, std::string& problem) {
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
        problem = "its type tag is not a number";
        return std::nullopt;
    }
    const int64_t tag = sqlite3_column_int64(row, 1);
    const int valueType = sqlite3_column_type(row, 2);
    if (tag == kIntTag) {
        if (valueType != SQLITE_INTEGER) {
            problem = "it is tagged int but its value is not an integer";
            return std::nullopt;
        }
        const int64_t value = sqlite3_column_int64(row, 2);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            problem = "its int value " + std::to_string(value) + " does not fit in 32 bits";
            return std::nullopt;
        }
        return StoredValue{static_cast<int32_t>(value)};
    }
    if (tag == kFloatTag) {
        if (valueType != SQLITE_FLOAT) {
            problem = "it is tagged float but its value is not a real number";
            return std::nullopt;
        }
        const double value = sqlite3_column_double(row, 2);
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
            problem = "its float value is out of range";
            return std::nullopt;
        }
        return StoredValue{static_cast<float>(value)};
    }
    if (tag == kStringTag) {
        if (valueType != SQLITE_TEXT) {
            problem = "it is tagged string but its value is not text";
            return std::nullopt;
        }
        return StoredValue{ColumnText(row, 2)};
    }
    problem = "its type tag " + std::to_string(tag) + " is unknown";
    return std::nullopt;
}

}  // namespace

void SqliteStore::CloseDatabase::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqliteStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStore::CloseFile::~CloseFile() {
    if (fd >= 0) {
        ::close(fd);
    }
}

SqliteStore::SqliteStore(std::filesystem::path path, Access access)
    : path_(std::move(path)), access_(access) {
    const bool writable = access_ == Access::ReadWrite;
    if (!writable) {
        std::error_code error;
        if (!std::filesystem::exists(path_, error)) {
            throw StorageError("there is no save file at " + Quoted(path_) + "; nothing to show");
        }
    }
    const std::filesystem::path folder = path_.parent_path();
    if (writable && !folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw StorageError("could not create folder " + Quoted(folder) + " for save file " +
                               Quoted(path_) + " (" + error.message() +
                               "); check that the folder can be created there");
        }
    }

    if (writable) {
        Lock();
    }

    sqlite3* raw = nullptr;
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int code = sqlite3_open_v2(path_.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    if (code != SQLITE_OK) {
        ThrowOpenError(code);
    }
    if (!writable && NeedsWriteToRecover()) {
        // A game killed mid-write leaves a journal that must be replayed before the save can
        // be read, and replaying takes write access: with no copy of the game holding the
        // save, open it for writing (never creating it) just for that. The values are the same.
        db_.reset();
        Lock();
        raw = nullptr;
        const int again = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(raw);
        if (again != SQLITE_OK) {
            ThrowOpenError(again);
        }
    }
    if (!writable) {
        CheckIntegrity();
        CheckTableShape();
        LoadRows();
        return;
    }
    // SQLite quietly falls back to read-only; better to say so now than fail on the first save.
    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        throw StorageError("save file " + Quoted(path_) +
                           " is read-only; make it writable so progress can be saved");
    }

    // Another copy of the game may hold the file for a moment while it writes.
    sqlite3_busy_timeout(db_.get(), 1000);
    CheckIntegrity();
    CheckTableShape();
    Execute(
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID");
    // WAL with synchronous=NORMAL never corrupts on a crash and makes each write one
    // append instead of a journal rewrite; a power cut may lose only the last few writes.
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    // SQLite's own checkpoint runs inside whichever write fills the log, stalling
    // that frame for milliseconds; the game checkpoints at level end or pause instead.
    Execute("PRAGMA wal_autocheckpoint=0");
    sqlite3_wal_hook(
        db_.get(),
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SqliteStore*>(self)->logPages_ = pages;
            return SQLITE_OK;
        },
        this);
    CheckWritable();
    LoadRows();

    upsert_ = Prepare(
        "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    deleteOne_ = Prepare("DELETE FROM kv WHERE key = ?1");
    deleteEvery_ = Prepare("DELETE FROM kv");
    // Opening is a loading moment: what the last session left in the log goes now.
    Checkpoint();
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::Lock() {
    lock_.fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_.fd < 0) {
        throw StorageError("could not open save file " + Quoted(path_) + " (" + std::strerror(errno) +
                           "); check that it is a readable, writable file");
    }
    // flock locks are separate from the record locks SQLite takes, so they do not disturb them.
    if (::flock(lock_.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            throw SaveInUseError("save file " + Quoted(path_) +
                                 " is in use by another copy of the game; close that copy first");
        }
        throw StorageError("could not lock save file " + Quoted(path_) + " (" + std::strerror(errno) + ")");
    }
}

bool SqliteStore::NeedsWriteToRecover() {
    const int code = sqlite3_exec(db_.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    return (code & 0xff) == SQLITE_READONLY ||
           (sqlite3_extended_errcode(db_.get()) & 0xff) == SQLITE_READONLY;
}

void SqliteStore::CheckWritable() {
    // A save whose header marks it for a newer writer opens read-only without a word and
    // would fail at the first win; a write that is rolled back finds that out now.
    const int code =
        sqlite3_exec(db_.get(), "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES('', 2, ''); ROLLBACK",
                     nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        ThrowOpenError(code);
    }
}

void SqliteStore::ThrowOpenError(int code) const {
    const std::string reason = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
    switch (code & 0xff) {
        case SQLITE_NOTADB:
            throw StorageError("save file " + Quoted(path_) + " is not a Socketfall save (" + reason + "); " +
                               kFreshSaveHint);
        case SQLITE_CORRUPT:
            throw StorageError("save file " + Quoted(path_) + " is damaged (" + reason + "); " +
                               kFreshSaveHint);
        case SQLITE_READONLY:
            throw StorageError("save file " + Quoted(path_) + " cannot be written (" + reason +
                               "); its header may be damaged: " + kFreshSaveHint);
        case SQLITE_FULL:
            throw StorageError("could not write save file " + Quoted(path_) + ": the disk is full (" +
                               reason + "); free some space and start again");
        case SQLITE_IOERR:
            throw StorageError("could not read or write save file " + Quoted(path_) + " (" + reason +
                               "); the disk may be full or failing: check free space and the disk");
        default:
            throw StorageError("could not open save file " + Quoted(path_) + " (" + reason +
                               "); check that it is a readable, writable file and that no other copy of "
                               "the game is holding it");
    }
}

void SqliteStore::Execute(const char* sql) {
    const int code = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        ThrowOpenError(code);
    }
}

SqliteStore::Statement SqliteStore::Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (code != SQLITE_OK) {
        ThrowOpenError(code);
    }
    return statement;
}

void SqliteStore::CheckIntegrity() {
    // A save is a few kilobytes, so the full check costs little and catches damage in pages
    // the load below would never touch (indexes, the free list, rows out of key order that
    // quick_check misses and that make lookups by key fail).
    Statement check = Prepare("PRAGMA integrity_check(1)");
    const int code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) {
        ThrowOpenError(code);
    }
    std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") {
        // The report is several lines with a banner; keep the message on one line.
        const std::string banner = "*** in database main ***\n";
        if (verdict.starts_with(banner)) {
            verdict.erase(0, banner.size());
        }
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        throw StorageError("save file " + Quoted(path_) + " is damaged (" + verdict + "); " + kFreshSaveHint);
    }
}

void SqliteStore::CheckTableShape() {
    // A file made by some other program is refused rather than written into: adding our
    // table, or our rows to its own kv table, would damage that program's data.
    Statement tables = Prepare(
        "SELECT group_concat(name, ', '), sum(name = 'kv') FROM "
        "(SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name)");
    const int tablesCode = sqlite3_step(tables.get());
    if (tablesCode != SQLITE_ROW) {
        ThrowOpenError(tablesCode);
    }
    const std::string tableNames = ColumnText(tables.get(), 0);
    if (tableNames.empty()) {
        return;
    }
    if (sqlite3_column_int(tables.get(), 1) == 0) {
        throw StorageError("save file " + Quoted(path_) + " is not a Socketfall save (it holds tables (" +
                           tableNames + ") but no kv table); " + kFreshSaveHint);
    }

    Statement info = Prepare("SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid");
    std::string columns;
    bool keyIsPrimary = false;
    int code;
    while ((code = sqlite3_step(info.get())) == SQLITE_ROW) {
        const std::string name = ColumnText(info.get(), 0);
        columns += (columns.empty() ? "" : ", ") + name;
        if (name == "key" && sqlite3_column_int(info.get(), 1) == 1) {
            keyIsPrimary = true;
        }
    }
    if (code != SQLITE_DONE) {
        ThrowOpenError(code);
    }
    if (columns != "key, type, value" || !keyIsPrimary) {
        throw StorageError("save file " + Quoted(path_) +
                           " is not a Socketfall save (its kv table has columns (" + columns +
                           "), expected (key, type, value) keyed by key); " + kFreshSaveHint);
    }
}

void SqliteStore::LoadRows() {
    if (access_ == Access::ReadOnly) {
        // A file that was never written has no table yet: an empty save.
        Statement table = Prepare("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'");
        if (sqlite3_step(table.get()) != SQLITE_ROW || sqlite3_column_int(table.get(), 0) == 0) {
            return;
        }
    }
    Statement select = Prepare("SELECT key, type, value FROM kv");
    // The keys as stored (a damaged row may even hold a key that is not text).
    std::vector<std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>> damaged;
    int code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = ColumnText(select.get(), 0);
        std::string problem;
        if (std::optional<StoredValue> value = DecodeRow(select.get(), problem)) {
            cache_.Set(key, std::move(*value));
        } else if (access_ == Access::ReadOnly) {
            std::string warning = "save file " + Quoted(path_);
            warning += ": entry '";
            warning += key;
            warning += "' is damaged (";
            warning += problem;
            warning += ")";
            warnings_.push_back(std::move(warning));
        } else {
            std::string warning = "save file " + Quoted(path_);
            warning += ": entry '";
            warning += key;
            warning += "' is damaged (";
            warning += problem;
            warning += "); its old value is kept aside as '";
            warning += key;
            warning += ".damaged'";
            warnings_.push_back(std::move(warning));
            damaged.emplace_back(sqlite3_value_dup(sqlite3_column_value(select.get(), 0)),
                                 sqlite3_value_free);
        }
    }
    if (code != SQLITE_DONE) {
        ThrowOpenError(code);
    }
    select.reset();
    MoveDamagedAside(damaged);
}

void SqliteStore::MoveDamagedAside(
    const std::vector<std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>>& keys) {
    if (keys.empty()) {
        return;
    }
    // The raw row is kept as text (SQL literals of its tag and value), so it reads back as a
    // plain string and nothing is lost when the game writes the key afresh.
    Statement drop = Prepare("DELETE FROM kv WHERE key = CAST(?1 AS TEXT) || '.damaged'");
    Statement move = Prepare(
        "UPDATE kv SET key = CAST(key AS TEXT) || '.damaged', type = 2, value = 'type ' || quote(type) || "
        "', value ' || quote(value) WHERE key = ?1");
    Statement select = Prepare("SELECT key, value FROM kv WHERE key = CAST(?1 AS TEXT) || '.damaged'");
    Execute("BEGIN IMMEDIATE");
    for (const auto& key : keys) {
        for (sqlite3_stmt* statement : {drop.get(), move.get()}) {
            sqlite3_bind_value(statement, 1, key.get());
            const int code = sqlite3_step(statement);
            sqlite3_reset(statement);
            if (code != SQLITE_DONE) {
                sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
                ThrowOpenError(code);
            }
        }
    }
    Execute("COMMIT");
    for (const auto& key : keys) {
        sqlite3_bind_value(select.get(), 1, key.get());
        while (sqlite3_step(select.get()) == SQLITE_ROW) {
            cache_.Set(ColumnText(select.get(), 0), StoredValue{ColumnText(select.get(), 1)});
        }
        sqlite3_reset(select.get());
    }
}

void SqliteStore::Atomically(const std::function<void()>& body) {
    if (access_ == Access::ReadOnly) {
        body();
        return;
    }
    MemoryStore before = cache_;
    Execute("BEGIN IMMEDIATE");
    try {
        body();
        Execute("COMMIT");
    } catch (...) {
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        cache_ = std::move(before);
        throw;
    }
}

void SqliteStore::RunWrite(sqlite3_stmt* statement, const char* verb, std::optional<std::string_view> key) {
    const int code = sqlite3_step(statement);
    const std::string reason = code == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_.get());
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code != SQLITE_DONE) {
        const std::string what =
            key ? std::string(verb) + " key '" + std::string(*key) + "' in" : std::string(verb);
        const char* hint = (code & 0xff) == SQLITE_FULL
                               ? "; the disk is full: free some space"
                               : "; check free disk space and that the file is writable";
        throw StorageError("could not " + what + " save file " + Quoted(path_) + " (" + reason + ")" + hint);
    }
}

void SqliteStore::RefuseIfReadOnly() const {
    if (access_ == Access::ReadOnly) {
        throw StorageError("save file " + Quoted(path_) + " was opened only for reading");
    }
}

void SqliteStore::Set(std::string_view key, StoredValue value) {
    CheckStorable(key, value);
    RefuseIfReadOnly();
    sqlite3_stmt* statement = upsert_.get();
    BindText(statement, 1, key);
    sqlite3_bind_int64(statement, 2, static_cast<int64_t>(value.index()));
    if (const auto* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(statement, 3, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        sqlite3_bind_double(statement, 3, static_cast<double>(*real));
    } else {
        BindText(statement, 3, std::get<std::string>(value));
    }
    RunWrite(statement, "save", key);
    cache_.Set(key, std::move(value));
    // A game that never pauses or ends a level still keeps its log bounded.
    if (logPages_ > kLogPagesLimit) Checkpoint();
}

void SqliteStore::Checkpoint() {
    // PASSIVE never waits on another copy of the game holding the file; what it
    // cannot copy now the next checkpoint does.
    if (sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK)
        return;
    // The first write after a checkpoint starts the log over and syncs its header to
    // disk, a stall of its own: one row flipped and flipped back pays it here. (An
    // update to the same value writes nothing, so it would not.)
    sqlite3_exec(db_.get(),
                 "BEGIN; UPDATE kv SET type = -1 - type WHERE key = (SELECT min(key) FROM kv); "
                 "UPDATE kv SET type = -1 - type WHERE key = (SELECT min(key) FROM kv); COMMIT",
                 nullptr, nullptr, nullptr);
    if (sqlite3_get_autocommit(db_.get()) == 0)
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    logPages_ = 0;
}

void SqliteStore::DeleteKey(std::string_view key) {
    RefuseIfReadOnly();
    BindText(deleteOne_.get(), 1, key);
    RunWrite(deleteOne_.get(), "delete", key);
    cache_.DeleteKey(key);
}

void SqliteStore::DeleteAll() {
    RefuseIfReadOnly();
    RunWrite(deleteEvery_.get(), "clear", std::nullopt);
    cache_.DeleteAll();
}

std::filesystem::path DefaultSavePath() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute()) {
        return std::filesystem::path(dataHome) / "socketfall" / "save.sqlite";
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "socketfall" / "save.sqlite";
    }
    throw StorageError("cannot tell where to keep the save: neither XDG_DATA_HOME nor HOME is set; set HOME");
}

}  // namespace Engine
