#pragma once
// Files as the save and the sound loader need them beyond std::filesystem: an exclusive lock,
// which file a name points at, a file's bytes that stay put, and a write pushed to the disk.
// Plain functions, shared by every backend (the browser's virtual files answer trivially).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

/// An exclusive lock on a file, held until destroyed, that other processes asking for it see.
/// Advisory: it keeps out processes that ask, not ones that open the file without asking.
class FileLock {
public:
    enum class Result {
        Locked,
        /// Another process holds it.
        Busy,
        /// The file could not be created or opened; `error` says why.
        Failed,
    };
    /// Creates `path` if missing and locks it without waiting; `out` holds the lock on Locked.
    static Result Take(const std::filesystem::path& path, std::unique_ptr<FileLock>& out, std::string& error);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    explicit FileLock(int handle) : handle_(handle) {}
    int handle_;
};

/// Which file a name points at: a file moved over it, or a new one written under the name,
/// has another identity, while the same file reached through a link has the same one.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
/// The identity of the file `path` names (following links), or nothing if there is none.
std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path);

/// Every byte of the regular file at `path`, copied into memory: the file shrinking or changing
/// afterwards cannot reach them (a mapped file would fault when cut short under it). Returns
/// nullptr and fills `error` for a missing, unreadable or special file (a pipe, a device).
std::shared_ptr<const std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                          std::string& error);

/// Pushes what was written to `path` through to the disk; false if the system says it failed.
bool SyncFile(const std::filesystem::path& path);

}  // namespace Engine
