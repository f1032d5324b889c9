// The turn that the writers of one database file take, across threads and processes.
#pragma once

#include "system/objectdb/ProcessTurn.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>

namespace sys::objectdb {

// The turn of one file's writers: between the threads of this process a ProcessTurn shared by
// every connection to the file (ProcessTurn.hpp says how it passes between threads); between
// processes an exclusive lock on "<file>.lock" beside the database file, held by the thread that
// has this process's turn. Every wait ends at a deadline: a writer that does not get the turn by
// then fails with DatabaseError locked and has changed nothing. Nested turns of one connection (a
// schema upgrade inside an open) count.
class WriterLock {
public:
    using Clock = std::chrono::steady_clock;

    // Opens (or makes, mode 0600) the lock file. Throws DatabaseError: readOnly when the folder
    // or the lock file may not be written, noPermission or cannotOpen.
    explicit WriterLock(const std::filesystem::path& databaseFile);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Waits for the turn until `deadline`, then throws DatabaseError locked. Throws locked
    // without waiting when the calling thread holds the file's turn through another connection
    // (it would wait for itself).
    void lock(Clock::time_point deadline);
    void unlock();

    // Holds the turn for a scope.
    class Scope {
    public:
        Scope(WriterLock& lock, Clock::time_point deadline)
            : lock_(&lock) {
            lock_->lock(deadline);
        }
        ~Scope() { lock_->unlock(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WriterLock* lock_;
    };

private:
    static std::shared_ptr<ProcessTurn> processTurnOf(std::pair<std::uint64_t, std::uint64_t> file);
    void takeProcessTurn(Clock::time_point deadline);
    void releaseProcessTurn();
    void lockFile(Clock::time_point deadline);

    int descriptor_ = -1;
    std::shared_ptr<ProcessTurn> processTurn_; // shared by this process's connections to the file
    int depth_ = 0;
};

} // namespace sys::objectdb
