// An open file descriptor, closed when the value goes.
#pragma once

#include <unistd.h>
#include <utility>

namespace sys {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1)
        : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    FileDescriptor(FileDescriptor&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }

    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    // Hands the descriptor over; this value no longer closes it.
    int release() { return std::exchange(descriptor_, -1); }
    // Closes now, so that a failing close is seen.
    int close() { return ::close(std::exchange(descriptor_, -1)); }

private:
    int descriptor_;
};

} // namespace sys
