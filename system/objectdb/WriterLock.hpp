// The turn that the writers of one database file take, across threads and processes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <utility>

namespace sys::objectdb {

// An exclusive lock on "<file>.lock" beside the database file. Each connection holds a
// descriptor of its own, so two connections of one process wait for each other as two processes
// do: a writer waits as long as the one before it writes, never for a fixed time, and no commit
// is lost to a lock. Nested turns of one connection (a schema upgrade inside an open) count.
class WriterLock {
public:
    // Opens (or makes, mode 0600) the lock file. Throws DatabaseError: readOnly when the folder
    // or the lock file may not be written, noPermission or cannotOpen.
    explicit WriterLock(const std::filesystem::path& databaseFile);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Waits for the turn. Throws DatabaseError locked, without waiting, when the calling
    // thread holds the file's turn through another connection (it would wait for itself).
    void lock();
    void unlock();

    // Holds the turn for a scope.
    class Scope {
    public:
        explicit Scope(WriterLock& lock)
            : lock_(&lock) {
            lock_->lock();
        }
        ~Scope() { lock_->unlock(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WriterLock* lock_;
    };

private:
    int descriptor_ = -1;
    // The lock file's identity, to know which files the calling thread holds.
    std::pair<std::uint64_t, std::uint64_t> file_;
    int depth_ = 0;
};

} // namespace sys::objectdb
