/*
 * Opens files by descriptor, then checks through that descriptor that a regular file was reached
 * before any content is touched. readRegularFile builds on openRegularFile and adds a size limit,
 * and writeAll handles short writes for callers that hold a descriptor. Opening and reading report
 * failures by throwing, while writeAll returns an errno value so that its caller can still clean
 * up.
 */
#include "system/foundation/RegularFile.hpp"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sys {
namespace {

[[noreturn]] void fail(int error, const std::string& what, const std::filesystem::path& path) {
    throw FileError(std::error_code(error, std::generic_category()), what + " " + path.string());
}

} // namespace

std::optional<FileDescriptor> openRegularFile(const std::filesystem::path& path, int flags,
                                              Links links, mode_t mode) {
    // Without O_NONBLOCK, opening a named pipe would wait for its other end before the file type
    // could be checked.
    const int opening =
        flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0);
    FileDescriptor file(retryingOnSignal([&] { return ::open(path.c_str(), opening, mode); }));
    if (file.get() < 0) {
        // With O_CREAT, ENOENT means that something else is missing, such as the parent folder, so
        // it is reported as an error.
        if (errno == ENOENT && (flags & O_CREAT) == 0) {
            return std::nullopt;
        }
        if (errno == ENXIO) {
            // a named pipe opened for writing that no one reads (or a device with no device)
            fail(EINVAL, "Not a regular file:", path);
        }
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
        fail(errno, errno == ELOOP ? "A link in the place of" : "Cannot open", path);
    }
    struct stat status{};
    // Asks about the open descriptor, not the path, so the answer holds for this very file even if
    // the path is replaced meanwhile.
    if (::fstat(file.get(), &status) != 0) {
        fail(errno, "Cannot look at", path);
    }
    if (!S_ISREG(status.st_mode)) {
        fail(EINVAL, "Not a regular file:", path);
    }
    const int current = ::fcntl(file.get(), F_GETFL);
    // Clears only O_NONBLOCK and keeps the other status flags as they were.
    if (current < 0 || ::fcntl(file.get(), F_SETFL, current & ~O_NONBLOCK) != 0) {
        fail(errno, "Cannot set up", path);
    }
    return file;
}

int writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            retryingOnSignal([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        if (count <= 0) {
            // A write that takes nothing would otherwise repeat forever, and it sets no errno,
            // hence EIO.
            return count < 0 ? errno : EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t limit,
                                           Links links) {
    const auto file = openRegularFile(path, O_RDONLY, links);
    if (!file) {
        return std::nullopt;
    }
    const auto tooLarge = [&] {
        throw FileTooLargeError(std::make_error_code(std::errc::file_too_large),
                                "Larger than " + std::to_string(limit) +
                                    " bytes: " + path.string());
    };
    struct stat status{};
    if (::fstat(file->get(), &status) != 0) {
        fail(errno, "Cannot look at", path);
    }
    // Refuses by the reported size first, which also keeps the reserve below from asking for more
    // than the limit.
    if (static_cast<std::uintmax_t>(status.st_size) > limit) {
        tooLarge();
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t count =
            retryingOnSignal([&] { return ::read(file->get(), buffer, sizeof buffer); });
        if (count < 0) {
            fail(errno, "Cannot read", path);
        }
        if (count == 0) {
            return content;
        }
        // content never exceeds limit, so the subtraction cannot wrap. With a limit of 10 and 8
        // bytes held, a read of 3 exceeds the remaining 2 and throws.
        if (static_cast<std::size_t>(count) > limit - content.size()) {
            tooLarge();
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace sys
