/*
 * Implements file locking, file identity, whole-file reads and disk syncing twice, with the
 * preprocessor choosing one set: standard streams and trivial answers under Emscripten, POSIX
 * descriptors elsewhere. The functions share no state, and failures come back as return values,
 * with a reason where the caller passes an error string. In the POSIX set each descriptor is
 * closed before its function returns, except the one a successful Take hands to the FileLock.
 */
#include "engine/platform/files.h"

#include <cerrno>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#include <fstream>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Engine {

#if defined(__EMSCRIPTEN__)

// The page is the only process: a lock is never contended and nothing needs syncing.
FileLock::Result FileLock::Take(const std::filesystem::path&, std::unique_ptr<FileLock>& out, std::string&) {
    // -1 stands for no descriptor; the defaulted destructor below has nothing to close.
    out.reset(new FileLock(-1));
    return Result::Locked;
}

FileLock::~FileLock() = default;

std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    return FileIdentity{0, std::hash<std::string>{}(std::filesystem::canonical(path, error).string())};
}

std::shared_ptr<const std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                          std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot be opened";
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()))) {
        error = "cannot be read";
        return nullptr;
    }
    return bytes;
}

bool SyncFile(const std::filesystem::path&) {
    return true;
}

#else

FileLock::Result FileLock::Take(const std::filesystem::path& path, std::unique_ptr<FileLock>& out,
                                std::string& error) {
    // Without O_TRUNC an existing file keeps its content. O_CLOEXEC keeps the descriptor out of
    // programs started later, which would otherwise go on holding the lock after this object is
    // gone.
    const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0) {
        error = std::strerror(errno);
        return Result::Failed;
    }
    // flock locks are separate from the record locks SQLite takes, so they do not disturb them.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int cause = errno;
        ::close(handle);
        if (cause == EWOULDBLOCK) return Result::Busy;
        error = std::strerror(cause);
        return Result::Failed;
    }
    out.reset(new FileLock(handle));
    return Result::Locked;
}

FileLock::~FileLock() {
    // Closing the only descriptor of this open is what releases the flock; the file itself stays
    // on disk.
    if (handle_ >= 0) ::close(handle_);
}

std::optional<FileIdentity> IdentifyFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Inode numbers are unique only within one device, so both are needed.
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::shared_ptr<const std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                          std::string& error) {
    // O_NONBLOCK: opening a pipe nobody writes to would otherwise wait forever.
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // Asks the open handle rather than the path, so the file checked is the one read. Directories
    // also open read-only and are turned away here.
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        ::close(handle);
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    // Only a size hint: the loop reads to the end, so 100000 bytes arrive as 65536, 34464, then 0.
    bytes->reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(handle, chunk, sizeof chunk);
        // A signal interrupted the read before any byte arrived, so retrying loses nothing.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            ::close(handle);
            return nullptr;
        }
        if (got == 0) break;
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    ::close(handle);
    return bytes;
}

bool SyncFile(const std::filesystem::path& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return false;
    // fsync flushes the file's pending data whichever descriptor wrote it, so a read-only one will
    // do.
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

#endif

}  // namespace Engine
