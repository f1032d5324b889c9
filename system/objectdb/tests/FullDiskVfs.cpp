/*
 * Puts a thin layer between SQLite and the system's file layer that can act as a full disk. The
 * constructor copies the system layer, replaces its open and last-error calls and registers the
 * copy by name. Files opened through it carry a method table that hands calls on to the system's
 * file, except that writes, truncations and shared-memory mappings fail while the full flag is
 * set. The flag and the system pointer are static, because SQLite calls these functions without an
 * instance of the class, so they are shared by all instances.
 */
#include "system/objectdb/tests/FullDiskVfs.hpp"

#include <cerrno>

namespace sys::objectdb::testing {

// SQLite sees a pointer to the base, which must stay the first member for the casts to File to
// hold.
struct FullDiskVfs::File {
    sqlite3_file base;
    sqlite3_file* real;
};

namespace {

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<FullDiskVfs::File*>(file)->real;
}

} // namespace

FullDiskVfs::FullDiskVfs() {
    system_ = sqlite3_vfs_find(nullptr);
    vfs_ = *system_;
    vfs_.pNext = nullptr;
    vfs_.zName = name;
    // SQLite allocates this many bytes per file, so they must hold both parts. With two 8-byte
    // pointers in File, the system's file starts at byte 16.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + system_->szOsFile;
    vfs_.xOpen = &FullDiskVfs::open;
    vfs_.xGetLastError = &FullDiskVfs::lastError;
    full_ = false;
    // The 0 keeps the system layer as the default, so connections that do not name this one are
    // unaffected.
    sqlite3_vfs_register(&vfs_, 0);
}

FullDiskVfs::~FullDiskVfs() {
    sqlite3_vfs_unregister(&vfs_);
    full_ = false;
}

int FullDiskVfs::open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags,
                      int* outFlags) {
    auto* wrapped = reinterpret_cast<File*>(file);
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    // Opening goes through even while the disk is full; the failures come from later calls on the
    // file.
    const int result = system_->xOpen(system_, name, wrapped->real, flags, outFlags);
    // Without methods SQLite does not close the file.
    wrapped->base.pMethods = wrapped->real->pMethods ? &methods : nullptr;
    return result;
}

// The system layer's errno, or ENOSPC while the disk is full.
int FullDiskVfs::lastError(sqlite3_vfs*, int size, char* message) {
    // An I/O error code alone does not tell that space ran out; ENOSPC here does.
    return full_ ? ENOSPC : system_->xGetLastError(system_, size, message);
}

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 tells SQLite
// that the shared-memory and fetch entries are there.
const sqlite3_io_methods FullDiskVfs::methods = {
    3,
    [](sqlite3_file* file) {
        const int result = real(file)->pMethods->xClose(real(file));
        file->pMethods = nullptr;
        return result;
    },
    [](sqlite3_file* file, void* data, int size, sqlite3_int64 offset) {
        return real(file)->pMethods->xRead(real(file), data, size, offset);
    },
    [](sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
        // Nothing reaches the system's file on a full disk, so a failed write leaves no partial
        // data.
        return full_ ? SQLITE_FULL : real(file)->pMethods->xWrite(real(file), data, size, offset);
    },
    [](sqlite3_file* file, sqlite3_int64 size) {
        return full_ ? SQLITE_IOERR_TRUNCATE : real(file)->pMethods->xTruncate(real(file), size);
    },
    [](sqlite3_file* file, int flags) { return real(file)->pMethods->xSync(real(file), flags); },
    [](sqlite3_file* file, sqlite3_int64* size) {
        return real(file)->pMethods->xFileSize(real(file), size);
    },
    [](sqlite3_file* file, int lock) { return real(file)->pMethods->xLock(real(file), lock); },
    [](sqlite3_file* file, int lock) { return real(file)->pMethods->xUnlock(real(file), lock); },
    [](sqlite3_file* file, int* reserved) {
        return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
    },
    [](sqlite3_file* file, int operation, void* argument) {
        return real(file)->pMethods->xFileControl(real(file), operation, argument);
    },
    [](sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); },
    [](sqlite3_file* file) { return real(file)->pMethods->xDeviceCharacteristics(real(file)); },
    // The index is made and grown here: a full disk fails it as the system layer does.
    [](sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
        return full_ ? SQLITE_IOERR_SHMSIZE
                     : real(file)->pMethods->xShmMap(real(file), region, size, extend, memory);
    },
    [](sqlite3_file* file, int offset, int count, int flags) {
        return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
    },
    [](sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); },
    [](sqlite3_file* file, int deleteFlag) {
        return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
    },
    [](sqlite3_file* file, sqlite3_int64 offset, int size, void** memory) {
        return real(file)->pMethods->xFetch(real(file), offset, size, memory);
    },
    [](sqlite3_file* file, sqlite3_int64 offset, void* memory) {
        return real(file)->pMethods->xUnfetch(real(file), offset, memory);
    },
};

} // namespace sys::objectdb::testing
