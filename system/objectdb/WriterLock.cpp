#include "system/objectdb/WriterLock.hpp"

#include "system/objectdb/DatabaseError.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys::objectdb {
namespace {

// The lock files whose turn the calling thread holds.
thread_local std::set<std::pair<std::uint64_t, std::uint64_t>> heldOnThisThread;

[[noreturn]] void cannotUse(int error, const std::filesystem::path& lockFile) {
    const auto code = error == EROFS || error == EACCES || error == EPERM
                          ? DatabaseError::Code::readOnly
                          : DatabaseError::Code::cannotOpen;
    throw DatabaseError(code, "the lock file " + lockFile.string() + " cannot be written (" +
                                  std::strerror(error) + ")");
}

} // namespace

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
        const int error = errno;
        ::close(descriptor_);
        cannotUse(error, lockFile);
    }
    file_ = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

WriterLock::~WriterLock() {
    if (depth_ > 0) {
        heldOnThisThread.erase(file_);
    }
    ::close(descriptor_); // lets the turn go
}

void WriterLock::lock() {
    if (depth_ > 0) {
        ++depth_;
        return;
    }
    if (heldOnThisThread.contains(file_)) {
        throw DatabaseError(DatabaseError::Code::locked,
                            "this thread writes the file through another handle");
    }
    int result;
    do {
        result = ::flock(descriptor_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        throw DatabaseError(DatabaseError::Code::locked,
                            std::string("cannot take the writers' lock: ") + std::strerror(errno));
    }
    depth_ = 1;
    heldOnThisThread.insert(file_);
}

void WriterLock::unlock() {
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    heldOnThisThread.erase(file_);
    ::flock(descriptor_, LOCK_UN);
}

} // namespace sys::objectdb
