/*
 * Takes an exclusive flock in the constructor and gives it up by closing the descriptor in the
 * destructor. The lock belongs to the open file, and each LockedFile opens its own, so two of them
 * on one path exclude each other even within one process. Failures become typed errors: opening
 * gives Error, locking gives LockingError built from errno.
 */
#include "libs/diagnostics/LockedFile.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace lurkwell {
namespace {

std::string describe(LockedFile::LockingError::Kind kind, std::int32_t payload) {
    using Kind = LockedFile::LockingError::Kind;
    switch (kind) {
    case Kind::invalidFileDescriptor:
        return "Invalid file descriptor: " + std::to_string(payload);
    case Kind::invalidOperation:
        return "Invalid operation: " + std::to_string(payload);
    case Kind::unknown:
        return "Unknown error";
    case Kind::kernelOutOfMemory:
        return "The kernel ran out of memory for allocating lock records";
    case Kind::wouldBlock:
        return "The file is locked and the LOCK_NB flag was selected";
    case Kind::interruptedWhileWaiting:
        return "While waiting to acquire a lock, the call was interrupted by delivery of a signal "
               "caught by a handler";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "Unknown error";
}

} // namespace

LockedFile::LockingError::LockingError(Kind kind, std::int32_t payload)
    : std::runtime_error(describe(kind, payload))
    , kind_(kind)
    , payload_(payload) {}

// The payload is filled only for EBADF (the descriptor) and EINVAL (the operation) and stays 0
// otherwise. EINTR has no case because the constructor retries it before coming here.
LockedFile::LockingError LockedFile::LockingError::fromErrno(int error, int descriptor,
                                                             int operation) {
    switch (error) {
    case EBADF:
        return LockingError(Kind::invalidFileDescriptor, descriptor);
    case EINVAL:
        return LockingError(Kind::invalidOperation, operation);
    case ENOLCK:
        return LockingError(Kind::kernelOutOfMemory);
    case EWOULDBLOCK:
        return LockingError(Kind::wouldBlock);
    default:
        return LockingError(Kind::unknown);
    }
}

LockedFile::Error LockedFile::Error::cannotOpenFile(std::int32_t error) {
    return Error(Kind::cannotOpenFile, error, "Cannot open file. Errno: " + std::to_string(error));
}

LockedFile::LockedFile(const std::filesystem::path& path, bool waitForLock) {
    try {
        // From release() on, this object alone owns the descriptor.
        descriptor_ = sys::openRegularFile(path, O_RDWR | O_CREAT, sys::Links::refuse)->release();
    } catch (const sys::FileError& failure) {
        throw Error::cannotOpenFile(failure.code().value());
    }
    const int operation = waitForLock ? LOCK_EX : (LOCK_EX | LOCK_NB);
    std::optional<sys::ScopedBlockingCall> blocking; // waiting for another holder may take long
    if (waitForLock) {
        // Set only when flock may wait; it lasts until the constructor ends, so it covers the
        // retries too.
        blocking.emplace();
    }
    while (::flock(descriptor_, operation) != 0) {
        // Saved first, because the close below may overwrite errno.
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        ::close(descriptor_);
        // The destructor does not run when a constructor throws, hence the explicit close before
        // this. The descriptor's number serves only as text for the error here.
        throw LockingError::fromErrno(error, descriptor_, operation);
    }
}

LockedFile::~LockedFile() {
    ::close(descriptor_);
}

} // namespace lurkwell
