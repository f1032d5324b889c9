// A file layer for SQLite that can run out of space: the system's, except that while the disk
// is full every write, truncation and growth of the shared-memory index fails as it does on a
// full disk (SQLITE_FULL, or an I/O error with ENOSPC). Databases use it by its name, through
// the configuration's `vfsName`.
#pragma once

#include <atomic>
#include <sqlite3.h>

namespace sys::objectdb::testing {

class FullDiskVfs {
public:
    static constexpr const char* name = "objectdb-test-full-disk";

    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void setFull(bool full) { full_ = full; }

    // A file of this layer: the system layer's file follows it in the memory SQLite gives.
    struct File;

private:
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags);
    static int lastError(sqlite3_vfs* vfs, int size, char* message);
    static const sqlite3_io_methods methods;

    static inline std::atomic<bool> full_ = false;
    static inline sqlite3_vfs* system_ = nullptr;
    sqlite3_vfs vfs_;
};

} // namespace sys::objectdb::testing
