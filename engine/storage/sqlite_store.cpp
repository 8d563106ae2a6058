#include "engine/storage/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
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

// A row's type column holds its tag and, in saves this game wrote, a check of the key and value
// above it: SQLite sees a changed byte inside a value as a valid value, the check does not.
constexpr int64_t kCheckedRow = int64_t{1} << 40;
// PRAGMA user_version of a save whose every row carries its check.
constexpr int kCheckedVersion = 1;

uint32_t RowCheck(std::string_view key, const StoredValue& value) {
    // FNV-1a over the key's length and bytes, the tag and the value's bytes.
    uint32_t hash = 2166136261u;
    auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    };
    const uint64_t length = key.size();
    mix(&length, sizeof length);
    mix(key.data(), key.size());
    const auto tag = static_cast<unsigned char>(value.index());
    mix(&tag, 1);
    if (const auto* number = std::get_if<int32_t>(&value)) {
        mix(number, sizeof *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        mix(real, sizeof *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        mix(text.data(), text.size());
    }
    return hash;
}

int64_t TypeColumn(std::string_view key, const StoredValue& value) {
    return kCheckedRow | static_cast<int64_t>(RowCheck(key, value)) << 8 |
           static_cast<int64_t>(value.index());
}

// Decodes the value of one kv row, or says in `problem` why the row cannot be used. In a save
// whose rows all carry checks (`checked`), a row without one is damage too.
std::optional<StoredValue> DecodeRow(sqlite3_stmt* row, bool checked, std::string& problem) {
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
        problem = "its type tag is not a number";
        return std::nullopt;
    }
    const int64_t column = sqlite3_column_int64(row, 1);
    const bool hasCheck = column >= kCheckedRow && column < 2 * kCheckedRow;
    const int64_t tag = hasCheck ? column & 0xff : column;
    const int valueType = sqlite3_column_type(row, 2);
    std::optional<StoredValue> decoded;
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
        decoded = StoredValue{static_cast<int32_t>(value)};
    } else if (tag == kFloatTag) {
        if (valueType != SQLITE_FLOAT) {
            problem = "it is tagged float but its value is not a real number";
            return std::nullopt;
        }
        const double value = sqlite3_column_double(row, 2);
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
            problem = "its float value is out of range";
            return std::nullopt;
        }
        decoded = StoredValue{static_cast<float>(value)};
    } else if (tag == kStringTag) {
        if (valueType != SQLITE_TEXT) {
            problem = "it is tagged string but its value is not text";
            return std::nullopt;
        }
        decoded = StoredValue{ColumnText(row, 2)};
    } else {
        problem = "its type tag " + std::to_string(tag) + " is unknown";
        return std::nullopt;
    }
    if (checked && !hasCheck) {
        problem = "its type tag " + std::to_string(column) + " carries no check";
        return std::nullopt;
    }
    if (hasCheck && TypeColumn(ColumnText(row, 0), *decoded) != column) {
        problem = "its key or value was changed outside the game (its check does not match)";
        return std::nullopt;
    }
    return decoded;
}

// Thrown inside the store for a file SQLite cannot read as a sound save: it is set aside and
// rebuilt instead of refused.
class DamagedFile : public StorageError {
public:
    DamagedFile(const std::string& message, std::string reason)
        : StorageError(message), reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    return std::filesystem::path(path.string() + suffix);
}

// A file URI for SQLite, with the characters URIs give a meaning escaped.
std::string FileUri(const std::filesystem::path& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + query;
}

// The text encoding a database file's header names (1 is UTF-8); 1 too when the file is too
// short to hold a header, as SQLite then reads it as empty.
uint32_t HeaderTextEncoding(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[60] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return 1;
    return uint32_t{header[56]} << 24 | uint32_t{header[57]} << 16 | uint32_t{header[58]} << 8 | header[59];
}

// Local time as YYYYMMDD-HHMMSS, for the name a damaged save is kept under.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const std::tm* parts = std::localtime(&now);
    if (parts) local = *parts;
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Every row still readable in a damaged save: its table read from the front until the first
// damaged page and from the back until the first damaged page, each row by its check.
std::map<std::string, StoredValue> SalvageRows(const std::filesystem::path& path) {
    std::map<std::string, StoredValue> rows;
    // A copy of the file and its log, so that replaying the log touches nothing of the original.
    const std::filesystem::path copy = WithSuffix(path, ".salvage");
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(WithSuffix(copy, suffix), ignored);
    std::filesystem::copy_file(path, copy, ignored);
    if (std::filesystem::exists(WithSuffix(path, "-wal"), ignored))
        std::filesystem::copy_file(WithSuffix(path, "-wal"), WithSuffix(copy, "-wal"), ignored);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* version = nullptr;
        bool checked = true;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
            sqlite3_step(version) == SQLITE_ROW)
            checked = sqlite3_column_int(version, 0) >= kCheckedVersion;
        sqlite3_finalize(version);
        for (const char* sql :
             {"SELECT key, type, value FROM kv", "SELECT key, type, value FROM kv ORDER BY key DESC"}) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK) {
                while (sqlite3_step(select) == SQLITE_ROW) {
                    std::string problem;
                    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) continue;
                    if (std::optional<StoredValue> value = DecodeRow(select, checked, problem))
                        rows.insert_or_assign(ColumnText(select, 0), std::move(*value));
                }
            }
            sqlite3_finalize(select);
        }
    }
    sqlite3_close_v2(db);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(WithSuffix(copy, suffix), ignored);
    return rows;
}

// The last-good copy's entries, or none when it is missing or unreadable.
std::vector<StoredEntry> ReadLastGood(const std::filesystem::path& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return {};
    try {
        return SqliteStore(path, SqliteStore::Access::ReadOnly).Entries();
    } catch (const StorageError&) {
        return {};
    }
}

}  // namespace

void SqliteStore::CloseDatabase::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqliteStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(std::filesystem::path path, Access access, Folders folders)
    : path_(std::move(path)), access_(access), folders_(folders) {
    const bool writable = access_ == Access::ReadWrite;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path_, error);
    if (std::filesystem::is_directory(status)) {
        throw StorageError("save file " + Quoted(path_) +
                           " is a folder, not a file; give the path of a save file inside it");
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw StorageError(
            "save file " + Quoted(path_) +
            " is not a regular file (a device, a pipe or a socket); give the path of a save file");
    }
    if (!writable && !std::filesystem::exists(status)) {
        throw StorageError("there is no save file at " + Quoted(path_) + "; nothing to show");
    }
    const std::filesystem::path folder = path_.parent_path();
    if (writable && !folder.empty() && folders_ == Folders::MustExist &&
        !std::filesystem::is_directory(folder, error)) {
        throw StorageError("the folder " + Quoted(folder) + " for save file " + Quoted(path_) +
                           " does not exist; create it first or give another path");
    }
    if (writable && !folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw StorageError("could not create folder " + Quoted(folder) + " for save file " +
                               Quoted(path_) + " (" + error.message() +
                               "); check that the folder can be created there");
        }
    }

    if (!writable) {
        // With no log beside it the save was closed cleanly: read it as a plain file, taking no
        // lock and leaving no -wal or -shm files behind (it may sit on a read-only disk).
        const bool logged = std::filesystem::exists(WithSuffix(path_, "-wal"), error);
        if (!logged) {
            OpenFile(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        } else {
            OpenFile(SQLITE_OPEN_READONLY);
            if (NeedsWriteToRecover()) {
                // A game killed mid-write leaves a journal that must be replayed before the save can
                // be read, and replaying takes write access: with no copy of the game holding the
                // save, open it for writing (never creating it) just for that. The values are the same.
                db_.reset();
                Lock();
                OpenFile(SQLITE_OPEN_READWRITE);
            }
        }
        CheckIntegrity();
        CheckTableShape();
        LoadRows();
        return;
    }

    Lock();
    std::vector<std::string> lost;
    try {
        OpenForWriting();
        lost = LoadRows();
    } catch (const DamagedFile& damaged) {
        Rescue(damaged.Reason());
    }
    identity_ = IdentifyFile(path_);
    upsert_ = Prepare(
        "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    deleteOne_ = Prepare("DELETE FROM kv WHERE key = ?1");
    deleteEvery_ = Prepare("DELETE FROM kv");
    AddChecks();
    if (!lost.empty()) RestoreFromLastGood(lost);
    Flush();
    if (!std::filesystem::exists(LastGoodPath(path_), error)) ++changes_;
    // Opening is a loading moment: what the last session left in the log goes now.
    Checkpoint();
}

SqliteStore::~SqliteStore() {
    if (access_ != Access::ReadWrite || AllSaved() || !db_) return;
    // The last try; the notice may belong to a game already gone, so the line goes to stderr.
    if (!Flush(false)) {
        std::fprintf(stderr, "save file %s: the last %zu changes could not be written and are lost\n",
                     Quoted(path_).c_str(), unsaved_.size() + (unsavedClear_ ? 1 : 0));
    }
}

void SqliteStore::OpenFile(int flags) {
    sqlite3* raw = nullptr;
    const bool uri = (flags & SQLITE_OPEN_URI) != 0;
    const std::string name = uri ? FileUri(path_, "?immutable=1") : path_.string();
    const int code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    if (code != SQLITE_OK) {
        ThrowOpenError(code);
    }
}

void SqliteStore::OpenForWriting() {
    upsert_.reset();
    deleteOne_.reset();
    deleteEvery_.reset();
    db_.reset();
    cache_.DeleteAll();
    OpenFile(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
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
}

void SqliteStore::AddChecks() {
    Statement version = Prepare("PRAGMA user_version");
    if (sqlite3_step(version.get()) == SQLITE_ROW && sqlite3_column_int(version.get(), 0) >= kCheckedVersion)
        return;
    version.reset();
    // A save from before rows carried checks gets them now, every row in one transaction.
    Execute("BEGIN IMMEDIATE");
    for (const StoredEntry& entry : cache_.Entries()) {
        BindRow(entry.key, entry.value);
        if (const int code = StepWrite(upsert_.get()); code != SQLITE_OK) {
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            ThrowOpenError(code);
        }
    }
    Execute("PRAGMA user_version = 1");
    Execute("COMMIT");
}

void SqliteStore::Rescue(const std::string& reason) {
    upsert_.reset();
    deleteOne_.reset();
    deleteEvery_.reset();
    db_.reset();
    std::map<std::string, StoredValue> rows = SalvageRows(path_);
    const size_t readBack = rows.size();
    size_t fromLastGood = 0;
    for (StoredEntry& entry : ReadLastGood(LastGoodPath(path_))) {
        if (rows.try_emplace(entry.key, std::move(entry.value)).second) ++fromLastGood;
    }

    // Kept under a dated name beside the save, with its log, for whoever wants to look.
    std::filesystem::path aside = WithSuffix(path_, (".damaged-" + Timestamp()).c_str());
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error); ++n)
        aside = WithSuffix(path_, (".damaged-" + Timestamp() + "-" + std::to_string(n)).c_str());
    std::filesystem::rename(path_, aside, error);
    if (error) {
        throw StorageError("save file " + Quoted(path_) + " is damaged (" + reason +
                           ") and could not be set aside (" + error.message() + "); " + kFreshSaveHint);
    }
    std::filesystem::rename(WithSuffix(path_, "-wal"), WithSuffix(aside, "-wal"), error);
    std::filesystem::remove(WithSuffix(path_, "-shm"), error);

    rebuilding_ = true;
    OpenForWriting();
    LoadRows();
    for (auto& [key, value] : rows) cache_.Set(key, std::move(value));
    // Written with the checks by AddChecks, as the rows of a save from before them are.
    Execute("PRAGMA user_version = 0");

    std::string line =
        "save file " + Quoted(path_) + " was damaged (" + reason + "); it is kept as " + Quoted(aside) + ", ";
    if (rows.empty()) {
        line += "nothing in it could be read and there is no last good copy, so the game starts afresh";
    } else {
        line += std::to_string(readBack) + " entries were read back from it";
        if (fromLastGood > 0)
            line += " and " + std::to_string(fromLastGood) + " more from the last good copy";
    }
    warnings_.push_back(std::move(line));
}

void SqliteStore::RestoreFromLastGood(const std::vector<std::string>& lost) {
    const std::vector<StoredEntry> lastGood = ReadLastGood(LastGoodPath(path_));
    std::vector<std::string> restored;
    // The damaged rows' own keys, and any key the last-good copy has that the save lost with them
    // (a damaged key name hides its real key).
    for (const StoredEntry& entry : lastGood) {
        const bool named = std::find(lost.begin(), lost.end(), entry.key) != lost.end();
        if (!named && cache_.Find(entry.key)) continue;
        if (entry.key.ends_with(".damaged")) continue;
        cache_.Set(entry.key, entry.value);
        unsaved_.insert(entry.key);
        restored.push_back(entry.key);
    }
    if (restored.empty()) return;
    std::string line = "save file " + Quoted(path_) + ": " + std::to_string(restored.size()) +
                       " entries were restored from its last good copy:";
    for (size_t i = 0; i < restored.size() && i < 8; ++i) line += (i ? ", '" : " '") + restored[i] + "'";
    if (restored.size() > 8) line += ", ...";
    warnings_.push_back(std::move(line));
    Flush();
}

void SqliteStore::Lock() {
    std::string error;
    switch (FileLock::Take(LockPath(path_), lock_, error)) {
        case FileLock::Result::Locked:
            return;
        case FileLock::Result::Busy:
            throw SaveInUseError("save file " + Quoted(path_) +
                                 " is in use by another copy of the game; close that copy first");
        case FileLock::Result::Failed:
            throw StorageError("could not lock save file " + Quoted(path_) + " (" + error +
                               "); check that it is a readable, writable file in a writable folder");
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
            throw DamagedFile("save file " + Quoted(path_) + " is not a Socketfall save (" + reason + "); " +
                                  kFreshSaveHint,
                              reason);
        case SQLITE_CORRUPT:
            throw DamagedFile(
                "save file " + Quoted(path_) + " is damaged (" + reason + "); " + kFreshSaveHint, reason);
        case SQLITE_READONLY:
            throw DamagedFile("save file " + Quoted(path_) + " cannot be written (" + reason +
                                  "); its header may be damaged: " + kFreshSaveHint,
                              "its header says it cannot be written: " + reason);
        case SQLITE_FULL:
            throw StorageError("could not write save file " + Quoted(path_) + ": the disk is full (" +
                               reason + "); free some space and start again");
        case SQLITE_IOERR:
            throw StorageError("could not read or write save file " + Quoted(path_) + " (" + reason +
                               "); the disk may be full or failing: check free space and the disk");
        case SQLITE_ERROR: {
            // A damaged header may name a file format no SQLite knows; beside its last-good copy
            // the file was the game's own save.
            std::error_code error;
            if (std::filesystem::exists(LastGoodPath(path_), error))
                throw DamagedFile("save file " + Quoted(path_) + " is damaged (" + reason + ")", reason);
            [[fallthrough]];
        }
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
        throw DamagedFile("save file " + Quoted(path_) + " is damaged (" + verdict + "); " + kFreshSaveHint,
                          verdict);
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
        // SQLite reads a file cut to less than a page as an empty database; a save the game made
        // always holds its table, so bytes without one, or an empty file beside a last-good
        // copy, are what is left of a damaged save.
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        if (!error && (size > 0 || (!rebuilding_ && std::filesystem::exists(LastGoodPath(path_), error)))) {
            throw DamagedFile("save file " + Quoted(path_) + " is damaged (it holds " + std::to_string(size) +
                                  " bytes but no table); " + kFreshSaveHint,
                              "it holds " + std::to_string(size) + " bytes but no table");
        }
        return;
    }
    // Beside its last-good copy the file was the game's own save: a table or column whose name
    // is damaged is damage, not some other program's data.
    std::error_code error;
    const bool ours = std::filesystem::exists(LastGoodPath(path_), error);
    // The game writes UTF-8 only (header bytes 56-59 hold 1). Any other value there garbles
    // the keys or makes every later write fail, since the last-good copy can no longer be made.
    if (const uint32_t encoding = HeaderTextEncoding(path_); encoding != 1) {
        const std::string what = "its header names text encoding " + std::to_string(encoding) + ", not UTF-8";
        if (ours) throw DamagedFile("save file " + Quoted(path_) + " is damaged (" + what + ")", what);
        throw StorageError("save file " + Quoted(path_) + " is not a Socketfall save (" + what + "); " +
                           kFreshSaveHint);
    }
    if (sqlite3_column_int(tables.get(), 1) == 0) {
        const std::string what = "it holds tables (" + tableNames + ") but no kv table";
        if (ours) throw DamagedFile("save file " + Quoted(path_) + " is damaged (" + what + ")", what);
        throw StorageError("save file " + Quoted(path_) + " is not a Socketfall save (" + what + "); " +
                           kFreshSaveHint);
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
        const std::string what =
            "its kv table has columns (" + columns + "), expected (key, type, value) keyed by key";
        if (ours) throw DamagedFile("save file " + Quoted(path_) + " is damaged (" + what + ")", what);
        throw StorageError("save file " + Quoted(path_) + " is not a Socketfall save (" + what + "); " +
                           kFreshSaveHint);
    }
}

std::vector<std::string> SqliteStore::LoadRows() {
    if (access_ == Access::ReadOnly) {
        // A file that was never written has no table yet: an empty save.
        Statement table = Prepare("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'");
        if (sqlite3_step(table.get()) != SQLITE_ROW || sqlite3_column_int(table.get(), 0) == 0) {
            return {};
        }
    }
    bool checked = false;
    {
        Statement version = Prepare("PRAGMA user_version");
        checked = sqlite3_step(version.get()) == SQLITE_ROW &&
                  sqlite3_column_int(version.get(), 0) >= kCheckedVersion;
    }
    Statement select = Prepare("SELECT key, type, value FROM kv");
    // The keys as stored (a damaged row may even hold a key that is not text).
    std::vector<std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>> damaged;
    std::vector<std::string> lost;
    // Rows whose key is stored as bytes: a blob never equals the text key the game looks up,
    // so such a row shadows the real one; sorted out once every text key is known.
    struct BlobKey {
        std::string key;
        std::optional<StoredValue> value;
        std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)> raw;
    };
    std::vector<BlobKey> blobKeys;
    const auto damage = [&](const std::string& key, const std::string& problem, sqlite3_value* raw) {
        std::string warning = "save file " + Quoted(path_);
        warning += ": entry '";
        warning += key;
        warning += "' is damaged (";
        warning += problem;
        warning += ")";
        if (access_ == Access::ReadWrite) {
            warning += "; its old value is kept aside as '";
            warning += key;
            warning += ".damaged'";
            lost.push_back(key);
            damaged.emplace_back(sqlite3_value_dup(raw), sqlite3_value_free);
        }
        warnings_.push_back(std::move(warning));
    };
    int code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        // Asked before reading the key as text, which converts the value in place.
        const bool textKey = sqlite3_column_type(select.get(), 0) == SQLITE_TEXT;
        std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)> raw(
            textKey ? nullptr : sqlite3_value_dup(sqlite3_column_value(select.get(), 0)), sqlite3_value_free);
        std::string key = ColumnText(select.get(), 0);
        std::string problem;
        if (!textKey) {
            // Written by some other tool, so its row may well carry no check.
            std::optional<StoredValue> value = DecodeRow(select.get(), false, problem);
            blobKeys.push_back({std::move(key), std::move(value), std::move(raw)});
        } else if (std::optional<StoredValue> value = DecodeRow(select.get(), checked, problem)) {
            cache_.Set(key, std::move(*value));
        } else {
            damage(key, problem, sqlite3_column_value(select.get(), 0));
        }
    }
    if (code != SQLITE_DONE) {
        ThrowOpenError(code);
    }
    select.reset();
    std::vector<std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>> moved;
    for (BlobKey& blob : blobKeys) {
        if (!blob.value || cache_.Find(blob.key)) {
            damage(blob.key, "its key is stored as bytes, not text, beside the real one", blob.raw.get());
            continue;
        }
        // With no text twin the value is sound: it goes back under its text key.
        cache_.Set(blob.key, std::move(*blob.value));
        warnings_.push_back("save file " + Quoted(path_) + ": entry '" + blob.key +
                            "' had its key stored as bytes, not text; it is stored as text again");
        if (access_ == Access::ReadOnly) continue;
        unsaved_.insert(blob.key);
        moved.push_back(std::move(blob.raw));
    }
    if (access_ == Access::ReadWrite) {
        MoveDamagedAside(damaged);
        if (!moved.empty()) {
            Statement drop = Prepare("DELETE FROM kv WHERE key = ?1");
            for (const auto& raw : moved) {
                sqlite3_bind_value(drop.get(), 1, raw.get());
                if (const int dropped = StepWrite(drop.get()); dropped != SQLITE_OK) ThrowOpenError(dropped);
            }
        }
    }
    return lost;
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
            // Rewritten with its check by the first flush.
            cache_.Set(ColumnText(select.get(), 0), StoredValue{ColumnText(select.get(), 1)});
            unsaved_.insert(ColumnText(select.get(), 0));
        }
        sqlite3_reset(select.get());
    }
}

void SqliteStore::Atomically(const std::function<void()>& body) {
    if (access_ == Access::ReadOnly) {
        body();
        return;
    }
    // The body's writes wait in memory and land together in one transaction at the end.
    MemoryStore before = cache_;
    const std::set<std::string, std::less<>> unsavedBefore = unsaved_;
    const bool clearBefore = unsavedClear_;
    ++atomicDepth_;
    try {
        body();
    } catch (...) {
        --atomicDepth_;
        cache_ = std::move(before);
        unsaved_ = unsavedBefore;
        unsavedClear_ = clearBefore;
        throw;
    }
    --atomicDepth_;
    if (atomicDepth_ == 0) Flush();
}

int SqliteStore::StepWrite(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

void SqliteStore::BindRow(std::string_view key, const StoredValue& value) {
    sqlite3_stmt* statement = upsert_.get();
    BindText(statement, 1, key);
    sqlite3_bind_int64(statement, 2, TypeColumn(key, value));
    if (const auto* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(statement, 3, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        sqlite3_bind_double(statement, 3, static_cast<double>(*real));
    } else {
        BindText(statement, 3, std::get<std::string>(value));
    }
}

bool SqliteStore::Replaced() {
    if (replaced_) return true;
    if (!identity_ || IdentifyFile(path_) == identity_) return false;
    // Another program moved a different file over the save (a backup or sync tool restoring
    // one). This session's log must never reach that file: it is folded into the file the
    // session opened and emptied, and from now on the session plays on in memory only.
    replaced_ = true;
    sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    Notice("Progress can't be saved: another program replaced the save file " + Quoted(path_) +
           " while the game was running; restart the game to play on the new one");
    return true;
}

void SqliteStore::Notice(const std::string& line) {
    if (notice_) {
        notice_(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void SqliteStore::TellUnsaved(int code, const std::string& reason) {
    if (failing_) return;
    failing_ = true;
    if ((code & 0xff) == SQLITE_FULL) {
        Notice("Progress can't be saved: the disk is full");
    } else {
        Notice("Progress can't be saved: " + reason + " (save file " + Quoted(path_) +
               "); the game keeps trying");
    }
}

bool SqliteStore::Flush(bool tell) {
    if (AllSaved()) return true;
    if (Replaced()) return false;
    // One write is its own transaction; several land in one.
    const bool single = !unsavedClear_ && unsaved_.size() == 1;
    int code = single ? SQLITE_OK : sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && unsavedClear_) code = StepWrite(deleteEvery_.get());
    for (auto key = unsaved_.begin(); code == SQLITE_OK && key != unsaved_.end(); ++key) {
        if (const StoredValue* value = cache_.Find(*key)) {
            BindRow(*key, *value);
            code = StepWrite(upsert_.get());
        } else {
            BindText(deleteOne_.get(), 1, *key);
            code = StepWrite(deleteOne_.get());
        }
    }
    if (code == SQLITE_OK && !single) code = sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db_.get());
        if (sqlite3_get_autocommit(db_.get()) == 0)
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (tell) TellUnsaved(code, reason);
        return false;
    }
    unsaved_.clear();
    unsavedClear_ = false;
    ++changes_;
    if (failing_) {
        failing_ = false;
        if (tell) Notice("Progress is saved again");
    }
    // A game that never pauses or ends a level still keeps its log bounded.
    if (logPages_ > kLogPagesLimit) Checkpoint();
    return true;
}

void SqliteStore::RefuseIfReadOnly() const {
    if (access_ == Access::ReadOnly) {
        throw StorageError("save file " + Quoted(path_) + " was opened only for reading");
    }
}

void SqliteStore::Set(std::string_view key, StoredValue value) {
    CheckStorable(key, value);
    RefuseIfReadOnly();
    cache_.Set(key, std::move(value));
    unsaved_.emplace(key);
    if (atomicDepth_ == 0) Flush();
}

void SqliteStore::Checkpoint() {
    if (access_ != Access::ReadWrite || !db_ || !Flush() || replaced_) return;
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
    if (changes_ > 0) KeepLastGood();
}

void SqliteStore::KeepLastGood() {
    // Written whole beside the save and moved over the old copy, so a crash leaves either copy
    // whole; synced first, so the move never lands before the bytes.
    const std::filesystem::path fresh = WithSuffix(path_, ".last-good-new");
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);
    // Never throws: a copy that cannot be made now is made at a later checkpoint.
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db_.get(), "VACUUM INTO ?1", -1, &raw, nullptr);
    Statement copy(raw);
    if (!copy) return;
    const std::string name = fresh.string();
    sqlite3_bind_text(copy.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(copy.get()) != SQLITE_DONE || !SyncFile(fresh)) {
        std::filesystem::remove(fresh, ignored);
        return;
    }
    std::filesystem::rename(fresh, LastGoodPath(path_), ignored);
    if (!ignored) changes_ = 0;
}

void SqliteStore::DeleteKey(std::string_view key) {
    RefuseIfReadOnly();
    cache_.DeleteKey(key);
    unsaved_.emplace(key);
    if (atomicDepth_ == 0) Flush();
}

void SqliteStore::DeleteAll() {
    RefuseIfReadOnly();
    cache_.DeleteAll();
    unsaved_.clear();
    unsavedClear_ = true;
    if (atomicDepth_ == 0) Flush();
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
