/*
 * Puts a thin layer over SQLite's default VFS so that a test can make the disk full and free again
 * at will. Opening a file builds a wrapper with the real file behind it, and calls pass through to
 * that file except writes and truncates while full, and memory mapping, which is turned off. The
 * switch, the refusal count and the real VFS are process-wide, so all FullDisk objects share them.
 * Create one before opening the database, as only files opened through the layer are affected.
 */
#pragma once
// A disk that fills up on demand: SQLite's own file layer with every write refused (as
// SQLITE_FULL) while Full() is true. Made the default for the process once installed.

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace Engine::Testing {

class FullDisk {
public:
    /// Installs the layer (once per process) and starts with the disk taking writes.
    FullDisk() {
        Install();
        Full() = false;
    }
    // Only the switch is reset. The layer stays registered, so connections opened later still pass
    // through it.
    ~FullDisk() { Full() = false; }
    void Fill() { Full() = true; }
    void Free() { Full() = false; }
    /// Writes refused since the layer was installed.
    static std::atomic<long>& Refused() {
        // Counts refused writes but not refused truncates, and is never reset, so compare values
        // from before and after.
        static std::atomic<long> refused{0};
        return refused;
    }

private:
    // SQLite sees only a sqlite3_file pointer, so base must stay the first member for the cast in
    // Inner to hold.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static std::atomic<bool>& Full() {
        static std::atomic<bool> full{false};
        return full;
    }
    static sqlite3_vfs*& Real() {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        // Checked before the real file is touched, so a refused write leaves no partial data.
        if (Full()) {
            ++Refused();
            return SQLITE_FULL;
        }
        return Inner(file)->pMethods->xWrite(Inner(file), data, amount, offset);
    }
    static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
        if (Full()) return SQLITE_FULL;
        return Inner(file)->pMethods->xTruncate(Inner(file), size);
    }

    static const sqlite3_io_methods* Methods() {
        // Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite
        // that the shared-memory and fetch entries are there.
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) {
                const int code = Inner(f)->pMethods ? Inner(f)->pMethods->xClose(Inner(f)) : SQLITE_OK;
                return code;
            },
            [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
                return Inner(f)->pMethods->xRead(Inner(f), d, n, o);
            },
            Write,
            Truncate,
            [](sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) {
                return Inner(f)->pMethods->xFileSize(Inner(f), size);
            },
            [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xLock(Inner(f), lock); },
            [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xUnlock(Inner(f), lock); },
            [](sqlite3_file* f, int* out) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out); },
            [](sqlite3_file* f, int op, void* arg) {
                return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
            },
            [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); },
            [](sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
            },
            [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); },
            [](sqlite3_file* f, int drop) { return Inner(f)->pMethods->xShmUnmap(Inner(f), drop); },
            // No memory-mapped reads: every page comes through xRead.
            [](sqlite3_file*, sqlite3_int64, int, void** out) {
                *out = nullptr;
                return SQLITE_OK;
            },
            [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
        };
        return &methods;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* wrapper = reinterpret_cast<File*>(file);
        // The real file lives right behind the wrapper, in the same block allocated by SQLite;
        // Install asks for the extra room.
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        // Zeroed so that pMethods reads as null if the real open fails before setting it.
        std::memset(wrapper->real, 0, static_cast<size_t>(Real()->szOsFile));
        const int code = Real()->xOpen(Real(), name, wrapper->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open, so the wrapper
        // has methods only when the real file does.
        wrapper->base.pMethods = wrapper->real->pMethods ? Methods() : nullptr;
        return code;
    }

    static void Install() {
        static sqlite3_vfs vfs = [] {
            // Must run before the layer is registered as default, or the lookup would find the
            // layer itself and Open would call itself without end.
            Real() = sqlite3_vfs_find(nullptr);
            // The copy keeps the real VFS's other functions, so deleting a file, for example,
            // still works while full.
            sqlite3_vfs layer = *Real();
            layer.zName = "full-disk";
            // SQLite allocates this many bytes per file: a 16-byte File over a real size of 120
            // would need 136.
            layer.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
            layer.xOpen = Open;
            return layer;
        }();
        // The 1 makes this the default VFS, used by connections that name none. The static runs
        // the registration once, however many FullDisk objects are made.
        static const bool installed = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
        (void)installed;
    }
};

}  // namespace Engine::Testing
