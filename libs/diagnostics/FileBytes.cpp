/*
 * Reads, creates, replaces and sets aside whole files, keeping no state between calls. System
 * calls that fail here end in a std::system_error whose text holds the file name without its
 * folder. Nothing here takes a lock, and the temporary name is fixed for a path, so callers must
 * keep two replacements of one file from overlapping, as FileStorage does with its lock file.
 */
#include "libs/diagnostics/FileBytes.hpp"

#include "system/foundation/RegularFile.hpp"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace lurkwell::fileBytes {
namespace {

// Takes the error from errno, so nothing that may change errno can run between the failing call
// and this one.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.filename().string());
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports a failing close (the last chance to see a write error).
    void close(const std::filesystem::path& path) {
        const int fd = fd_;
        // Cleared before the call, so that the destructor does not close the same number again
        // when fail throws.
        fd_ = -1;
        if (::close(fd) != 0) {
            fail("Cannot close", path);
        }
    }

private:
    int fd_;
};

} // namespace

std::optional<std::string> read(const std::filesystem::path& path) {
    std::optional<std::string> bytes;
    try {
        bytes = sys::readRegularFile(path, maximumFileBytes, sys::Links::refuse);
    } catch (const sys::FileTooLargeError&) {
        throw std::length_error("The file " + path.filename().string() + " is larger than " +
                                std::to_string(maximumFileBytes) + " bytes");
    }
    // An access through FileStorage first creates a missing file empty, so empty has to read as
    // "no value" and not reach the JSON decoder.
    if (bytes && bytes->empty()) {
        return std::nullopt;
    }
    return bytes;
}

void touch(const std::filesystem::path& path) {
    sys::openRegularFile(path, O_WRONLY | O_CREAT, sys::Links::refuse);
}

void replace(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    // O_TRUNC drops whatever an interrupted replacement left under the temporary name.
    Descriptor file(
        sys::openRegularFile(temporary, O_WRONLY | O_CREAT | O_TRUNC, sys::Links::refuse)
            ->release());
    std::size_t done = 0;
    // A write may take fewer bytes than asked: of 10 bytes with 6 taken, the next round writes the
    // remaining 4 from offset 6.
    while (done < bytes.size()) {
        const ssize_t count = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Cannot write", temporary);
        }
        done += static_cast<std::size_t>(count);
    }
    // The flush comes before the rename, so the final name is not given to content that is still
    // waiting to reach the disk.
    if (::fsync(file.get()) != 0) {
        fail("Cannot flush", temporary);
    }
    file.close(temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        fail("Cannot rename over", path);
    }
}

std::filesystem::path moveAside(const std::filesystem::path& path) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    std::filesystem::path target = path;
    target += ".damaged-" + std::to_string(seconds);
    // With the time 1700000000, the names tried end in ".damaged-1700000000", then
    // ".damaged-1700000000-1", then "-2", until one is free; rename would silently replace an
    // existing file.
    for (int counter = 1; std::filesystem::exists(target); ++counter) {
        target = path;
        target += ".damaged-" + std::to_string(seconds) + "-" + std::to_string(counter);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        fail("Cannot move aside", path);
    }
    return target;
}

} // namespace lurkwell::fileBytes
