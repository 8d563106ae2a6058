#pragma once
// The save on disk: one small SQLite file, read once at open and written through on every change.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/files.h"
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
/// A writable store holds an exclusive lock ("<save>-lock") for its whole life, so two
/// copies of the game never write one save in turns, even when one of them replaced it.
///
/// A write the disk refuses (full, failing) never throws: the value is kept in memory, the
/// notice (SetNotice) says once that progress cannot be saved, and every later write or
/// Checkpoint tries again, landing everything kept in one transaction once the disk takes it.
///
/// Each row carries a check of its key and value, so damage SQLite cannot see is found at open.
/// Checkpoint keeps a last-good copy of the whole save ("<save>.last-good"); a damaged file is
/// set aside under a dated name ("<save>.damaged-YYYYMMDD-HHMMSS"), never deleted, and the save
/// is rebuilt from every row still readable in it over the last-good copy.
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
    /// Whether a writable store makes the folders missing on the way to its file.
    enum class Folders { Create, MustExist };

    explicit SqliteStore(std::filesystem::path path, Access access = Access::ReadWrite,
                         Folders folders = Folders::Create);
    /// Closes the file; every write is already on disk.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// Served from memory, no file access; valid until the next write to this store.
    const StoredValue* Find(std::string_view key) const override { return cache_.Find(key); }
    /// Writes through to the file before returning; if the disk refuses, the value is kept in
    /// memory and written by a later call (see the class comment). Throws StorageError only
    /// for a store opened ReadOnly.
    void Set(std::string_view key, StoredValue value) override;
    /// Writes through to the file, or keeps the removal for later as Set does.
    void DeleteKey(std::string_view key) override;
    /// Writes through to the file, dropping damaged rows too, or keeps it for later as Set does.
    void DeleteAll() override;
    /// Every entry loaded or written since open, sorted by key; no file access.
    std::vector<StoredEntry> Entries() const override { return cache_.Entries(); }
    /// Retries writes kept in memory, copies the write-ahead log into the file and refreshes
    /// the last-good copy. Writes never do this themselves (it takes milliseconds), unless the
    /// log has grown past kLogPagesLimit.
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
    /// Told "Progress can't be saved: ..." when a write first fails, and once more when the
    /// writes land again; without one the lines go to standard error.
    void SetNotice(const std::function<void(const std::string&)>& notice) override { notice_ = notice; }
    /// False while writes wait in memory for the disk.
    bool AllSaved() const override { return unsaved_.empty() && !unsavedClear_; }
    /// The file this store reads and writes.
    const std::filesystem::path& Path() const { return path_; }
    /// Where Checkpoint keeps the last-good copy of the save at `path`.
    static std::filesystem::path LastGoodPath(const std::filesystem::path& path) {
        return path.string() + ".last-good";
    }
    /// The lock file beside the save at `path`.
    static std::filesystem::path LockPath(const std::filesystem::path& path) {
        return path.string() + "-lock";
    }
    /// Every file the save at `path` may be made of or kept in: itself, its log and lock files,
    /// its last-good copy and the scratch files beside them (a damaged save is kept as
    /// "<path>.damaged-<date>" besides).
    static std::vector<std::filesystem::path> SaveFiles(const std::filesystem::path& path) {
        std::vector<std::filesystem::path> files;
        for (const char* suffix : {"", "-wal", "-shm", "-journal", "-lock", ".last-good", ".last-good-new",
                                   ".salvage", ".salvage-wal"})
            files.emplace_back(path.string() + suffix);
        return files;
    }

private:
    struct CloseDatabase {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    void Lock();
    void OpenFile(int flags);
    void OpenForWriting();
    void Rescue(const std::string& reason);
    bool Flush(bool tell = true);
    void TellUnsaved(int code, const std::string& reason);
    bool Replaced();
    void KeepLastGood();
    void RestoreFromLastGood(const std::vector<std::string>& lostKeys);
    void AddChecks();
    void BindRow(std::string_view key, const StoredValue& value);
    void Notice(const std::string& line);
    void RefuseIfReadOnly() const;
    void CheckWritable();
    bool NeedsWriteToRecover();
    void MoveDamagedAside(const std::vector<std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>>& keys);
    [[noreturn]] void ThrowOpenError(int code) const;
    void Execute(const char* sql);
    Statement Prepare(const char* sql);
    void CheckIntegrity();
    void CheckTableShape();
    std::vector<std::string> LoadRows();
    int StepWrite(sqlite3_stmt* statement);

    std::filesystem::path path_;
    Access access_;
    Folders folders_;
    // Holds the lock; declared before the database so it is closed after it.
    std::unique_ptr<FileLock> lock_;
    // The file opened, to notice another program moving a different file over it.
    std::optional<FileIdentity> identity_;
    // Declared before the statements so they are finalised before the database closes.
    std::unique_ptr<sqlite3, CloseDatabase> db_;
    Statement upsert_;
    Statement deleteOne_;
    Statement deleteEvery_;
    MemoryStore cache_;
    std::vector<std::string> warnings_;
    std::function<void(const std::string&)> notice_;
    // Keys whose value in memory has not reached the file yet (a removed key has no value).
    std::set<std::string, std::less<>> unsaved_;
    bool unsavedClear_ = false;
    // True from the first refused write until the writes land again.
    bool failing_ = false;
    bool replaced_ = false;
    // Set while a fresh file is made in place of a damaged one.
    bool rebuilding_ = false;
    int atomicDepth_ = 0;
    // Writes since the last-good copy was made.
    long changes_ = 0;
    int logPages_ = 0;
};

/// Where the game keeps its save: $XDG_DATA_HOME/socketfall/save.sqlite, else
/// $HOME/.local/share/socketfall/save.sqlite. Throws StorageError if neither is set.
std::filesystem::path DefaultSavePath();

}  // namespace Engine
