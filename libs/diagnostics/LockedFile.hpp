// An exclusive advisory lock (flock) held on an open lock file for as long as the value lives,
// and the errors of opening and locking it.
#pragma once

#include "libs/diagnostics/ErrorCode.hpp"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace lurkwell {

class LockedFile {
public:
    // Why the lock was not taken; the case order gives the numeric code.
    class LockingError : public std::runtime_error, public CodedError {
    public:
        enum class Kind {
            invalidFileDescriptor, // EBADF, carries the descriptor
            invalidOperation,      // EINVAL, carries the lock operation
            unknown,
            kernelOutOfMemory, // ENOLCK
            wouldBlock,        // held elsewhere and the caller chose not to wait
            interruptedWhileWaiting,
        };
        LockingError(Kind kind, std::int32_t payload = 0);
        // The error for a failed flock call.
        static LockingError fromErrno(int error, int descriptor, int operation);

        Kind kind() const { return kind_; }
        std::int32_t payload() const { return payload_; }
        std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }
        friend bool operator==(const LockingError& a, const LockingError& b) {
            return a.kind_ == b.kind_ && a.payload_ == b.payload_;
        }

    private:
        Kind kind_;
        std::int32_t payload_;
    };

    class Error : public std::runtime_error, public CodedError {
    public:
        enum class Kind { cannotOpenFile, lockingError, unlockingError, cannotReadData };
        // "Cannot open file. Errno: <errno>"
        static Error cannotOpenFile(std::int32_t error);

        Kind kind() const { return kind_; }
        std::int32_t openErrno() const { return errno_; }
        std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }

    private:
        Error(Kind kind, std::int32_t error, const std::string& description)
            : std::runtime_error(description)
            , kind_(kind)
            , errno_(error) {}
        Kind kind_;
        std::int32_t errno_;
    };

    // Opens (creating with mode 0600) and locks the file; waits for the lock, or throws
    // wouldBlock at once when `waitForLock` is false and another holder has it. An interrupted
    // wait is retried.
    LockedFile(const std::filesystem::path& path, bool waitForLock);
    // Closing the descriptor releases the lock.
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    int descriptor_;
};

} // namespace lurkwell
