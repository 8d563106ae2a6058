#pragma once
// The save on disk: one small SQLite file, read once at open and written through on every change.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/key_value_store.h"
#include "engine/storage/memory_store.h"
#include "engine/storage/storage_error.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace Engine {

/// Thrown when another process (another copy of the game) has the save open for writing.
class SaveInUseError : public StorageError {
public:
    using StorageError::StorageError;
};

/// KeyValueStore backed by a SQLite file. Every write is its own committed
/// transaction, so a crash or a killed process loses at most the write in flight.
/// Reads come from a copy loaded at open. One store per file; main thread only.
/// A writable store holds an exclusive lock on the file for its whole life, so two
/// copies of the game never write one save in turns.
class SqliteStore final : public KeyValueStore {
public:
    enum class Access {
        /// Creates the file and missing parent folders; locks the file; rows that cannot be
        /// decoded are moved aside under "<key>.damaged" (see Warnings()).
        ReadWrite,
        /// Never creates the file or changes a value, and takes no lock (the game may be playing
        /// on it); a missing file is an error. Every write throws StorageError. The one write it
        /// may make is replaying the journal a killed game left behind.
        ReadOnly,
    };

    /// Opens the save at `path`. Throws SaveInUseError if another process holds it, and
    /// StorageError if it is not a save, is damaged, cannot be written or cannot be opened.
    explicit SqliteStore(std::filesystem::path path, Access access = Access::ReadWrite);
    /// Closes the file; every write is already on disk.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// Served from memory, no file access; valid until the next write to this store.
    const StoredValue* Find(std::string_view key) const override { return cache_.Find(key); }
    /// Writes through to the file before returning; throws StorageError if the write fails,
    /// leaving the stored value as it was.
    void Set(std::string_view key, StoredValue value) override;
    /// Writes through to the file; throws StorageError if the write fails.
    void DeleteKey(std::string_view key) override;
    /// Writes through to the file, dropping damaged rows too; throws StorageError on failure.
    void DeleteAll() override;
    /// Every entry loaded or written since open, sorted by key; no file access.
    std::vector<StoredEntry> Entries() const override { return cache_.Entries(); }
    /// Copies the write-ahead log into the file. Writes never do this themselves
    /// (it takes milliseconds), unless the log has grown past kLogPagesLimit.
    void Checkpoint() override;
    /// Pages in the write-ahead log since the last checkpoint.
    int LogPages() const { return logPages_; }
    /// A log this long is folded in by the next write even without a Checkpoint call.
    static constexpr int kLogPagesLimit = 4000;
    /// One SQLite transaction around `body`; rolled back (file and memory) if it throws.
    void Atomically(const std::function<void()>& body) override;

    /// One line per damaged row found at open, naming its key and where its old value was
    /// kept aside; empty for a healthy save.
    std::vector<std::string> Warnings() const override { return warnings_; }
    /// The file this store reads and writes.
    const std::filesystem::path& Path() const { return path_; }

private:
    struct CloseDatabase {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    struct CloseFile {
        int fd = -1;
        ~CloseFile();
    };

    void Lock();
    void RefuseIfReadOnly() const;
    void CheckWritable();
    bool NeedsWriteToRecover();
    void MoveDamagedAside(const std::vector<std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>>& keys);
    [[noreturn]] void ThrowOpenError(int code) const;
    void Execute(const char* sql);
    Statement Prepare(const char* sql);
    void CheckIntegrity();
    void CheckTableShape();
    void LoadRows();
    void RunWrite(sqlite3_stmt* statement, const char* verb, std::optional<std::string_view> key);

    std::filesystem::path path_;
    Access access_;
    // Holds the lock; declared before the database so it is closed after it.
    CloseFile lock_;
    // Declared before the statements so they are finalised before the database closes.
    std::unique_ptr<sqlite3, CloseDatabase> db_;
    Statement upsert_;
    Statement deleteOne_;
    Statement deleteEvery_;
    MemoryStore cache_;
    std::vector<std::string> warnings_;
    int logPages_ = 0;
};

/// Where the game keeps its save: $XDG_DATA_HOME/socketfall/save.sqlite, else
/// $HOME/.local/share/socketfall/save.sqlite. Throws StorageError if neither is set.
std::filesystem::path DefaultSavePath();

}  // namespace Engine
