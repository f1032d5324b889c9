// Opens and reads the files the app keeps or is told to use without ever waiting on them: a named
// pipe, a device or a folder in a file's place is refused at once rather than blocking the open
// or a read, and a whole-file read stops at a limit fitting what the file holds.
#pragma once

#include "system/foundation/FileDescriptor.hpp"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace sys {

class FileError : public std::system_error {
public:
    using std::system_error::system_error;
};

// A file larger than its reader's limit: not one the app wrote, so damaged (or, for a file the
// app is told to use, not a file of the kind asked for).
class FileTooLargeError : public FileError {
public:
    using FileError::FileError;
};

// Calls `call` (a system call answering a negative number on failure) again as long as a signal
// interrupts it; its last answer.
template <class Call>
auto retryingOnSignal(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

// Whether the last part of a path may be a symbolic link. The app's own stores are never links;
// a file the app is told to use (a certificate bundle) often is.
enum class Links { follow, refuse };

// Opens `path` with `flags` (O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, ...) and `mode` for a file it
// creates, adding O_CLOEXEC, O_NOCTTY and, for the open alone, O_NONBLOCK: anything but a regular
// file is refused before it is read or written, and the descriptor then blocks as usual. Nothing
// when the file does not exist (and `flags` do not create it). Throws FileError.
std::optional<FileDescriptor> openRegularFile(const std::filesystem::path& path, int flags,
                                              Links links, mode_t mode = 0600);

// Writes all of `bytes` to `descriptor`, going on after short writes; 0, or the errno of the
// write that failed (EIO for one that wrote nothing).
int writeAll(int descriptor, std::string_view bytes);

// The whole content of the regular file at `path`, or nothing when it does not exist. Throws
// FileTooLargeError when it holds more than `limit` bytes (known from its size before any byte is
// read, and checked while reading, as it may grow), FileError when it cannot be read.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t limit,
                                           Links links);

} // namespace sys
