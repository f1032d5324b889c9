/*
 * Gives one writer at a time the turn to write a database file, in two stages: a ProcessTurn
 * shared by this process's connections, then an exclusive flock on the lock file. lock takes them
 * in that order and unlock returns them in reverse. depth_ counts nested locks, and just the
 * outermost pair touches the two stages. Nothing guards depth_ itself, so threads must not share
 * one WriterLock at the same time.
 */
#include "system/objectdb/WriterLock.hpp"

#include "system/objectdb/DatabaseError.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sys::objectdb {

namespace {

using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

// Pauses between tries of the lock file while another process holds it: short at first, as
// most turns are short, and never so long that a free turn stays unseen for long.
constexpr auto firstPause = std::chrono::microseconds(50);
constexpr auto longestPause = std::chrono::milliseconds(2);

[[noreturn]] void cannotUse(int error, const std::filesystem::path& lockFile) {
    const auto code = error == EROFS || error == EACCES || error == EPERM
                          ? DatabaseError::Code::readOnly
                      : error == ENOSPC || error == EDQUOT ? DatabaseError::Code::diskFull
                                                           : DatabaseError::Code::cannotOpen;
    throw DatabaseError(code, "the lock file " + lockFile.string() + " cannot be written (" +
                                  std::strerror(error) + ")");
}

[[noreturn]] void turnNotFree(const std::string& holder) {
    throw DatabaseError(DatabaseError::Code::locked,
                        holder + " kept the writers' turn past the lock timeout");
}

} // namespace

// Keyed by device and inode, so different paths to one lock file find the same turn. The map holds
// weak pointers: a turn lives as long as some connection has it, and expired entries are cleared
// on the next call.
std::shared_ptr<ProcessTurn> WriterLock::processTurnOf(FileIdentity file) {
    static std::mutex mutex;
    // Never destroyed: connections of thread-local handles may outlive the statics at exit.
    static auto& turns = *new std::map<FileIdentity, std::weak_ptr<ProcessTurn>>;
    const std::lock_guard guard(mutex);
    std::erase_if(turns, [](const auto& entry) { return entry.second.expired(); });
    auto& entry = turns[file];
    auto turn = entry.lock();
    if (!turn) {
        turn = std::make_shared<ProcessTurn>();
        entry = turn;
    }
    return turn;
}

WriterLock::WriterLock(const std::filesystem::path& databaseFile) {
    std::filesystem::path lockFile = databaseFile;
    lockFile += ".lock";
    do {
        descriptor_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0) {
        cannotUse(errno, lockFile);
    }
    struct stat status{};
    if (::fstat(descriptor_, &status) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(descriptor_);
        cannotUse(error, lockFile);
    }
    processTurn_ = processTurnOf(
        {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)});
}

WriterLock::~WriterLock() {
    ::close(descriptor_); // lets the file's turn go
    // One release is enough at any depth, as nested locks did not take the process turn again.
    if (depth_ > 0) {
        releaseProcessTurn();
    }
    processTurn_->passOn(); // this connection will not take the turn back
}

void WriterLock::lock(Clock::time_point deadline) {
    // A nested call succeeds at once, whatever its deadline, because the turn is already held.
    if (depth_ > 0) {
        ++depth_;
        return;
    }
    takeProcessTurn(deadline);
    try {
        lockFile(deadline);
    } catch (...) {
        // Without this, a failed wait for the file would leave the process turn taken with depth_
        // still 0, and no later unlock would return it.
        releaseProcessTurn();
        throw;
    }
    depth_ = 1;
}

void WriterLock::unlock() {
    // An inner unlock just counts down, and one without a matching lock does nothing.
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    ::flock(descriptor_, LOCK_UN);
    // Released after the file lock, so the next thread of this process does not find the file
    // still locked by this connection.
    releaseProcessTurn();
}

void WriterLock::takeProcessTurn(Clock::time_point deadline) {
    if (processTurn_->heldByThisThread()) {
        throw DatabaseError(DatabaseError::Code::locked,
                            "this thread writes the file through another handle");
    }
    if (!processTurn_->take(deadline)) {
        turnNotFree("another thread of this process");
    }
}

void WriterLock::releaseProcessTurn() {
    processTurn_->release();
}

// A blocking lock could not give up at the deadline, so the lock file is tried until then.
void WriterLock::lockFile(Clock::time_point deadline) {
    std::chrono::nanoseconds pause = firstPause;
    // The lock is tried before the deadline is checked, so a free file is taken even when the
    // deadline has passed.
    while (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            throw DatabaseError(DatabaseError::Code::locked,
                                std::string("cannot take the writers' lock: ") +
                                    std::strerror(errno));
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            turnNotFree("another process");
        }
        // Cut to the time left, so the last try comes at about the deadline.
        std::this_thread::sleep_for(std::min(pause, deadline - now));
        // The pauses run 50, 100, 200, 400, 800 and 1600 microseconds, then stay at 2
        // milliseconds.
        pause = std::min<std::chrono::nanoseconds>(pause * 2, longestPause);
    }
}

} // namespace sys::objectdb
