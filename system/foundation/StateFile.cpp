#include "system/foundation/StateFile.hpp"

#include "system/foundation/FileDescriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sys {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(int error, const std::string& what, const fs::path& path) {
    throw StateFileError(std::error_code(error, std::generic_category()),
                         what + " " + path.string());
}

// Retries a call that a signal interrupted.
template <class Call>
auto retrying(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

} // namespace

std::optional<std::string> StateFile::read() const {
    // Without waiting: a named pipe or a device in the file's place would block an open that
    // waits, and is refused below like any file that cannot be read.
    FileDescriptor file(
        retrying([&] { return ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        fail(errno, "Cannot open", file_);
    }
    struct stat status{};
    if (::fstat(file.get(), &status) != 0) {
        fail(errno, "Cannot look at", file_);
    }
    if (!S_ISREG(status.st_mode)) {
        fail(EINVAL, "Not a regular file:", file_);
    }
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t count = retrying([&] { return ::read(file.get(), buffer, sizeof buffer); });
        if (count < 0) {
            fail(errno, "Cannot read", file_);
        }
        if (count == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<StateFile::Stamp> StateFile::stamp() const {
    struct stat info{};
    if (::stat(file_.c_str(), &info) != 0) {
        return errno == ENOENT ? std::optional(Stamp{}) : std::nullopt;
    }
    return Stamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                 static_cast<std::int64_t>(info.st_size),
                 static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                     info.st_mtim.tv_nsec};
}

void StateFile::write(std::string_view content) const {
    makeFolders(file_.parent_path());
    fs::path partial = file_;
    partial += ".partial";
    FileDescriptor file(retrying(
        [&] { return ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); }));
    if (file.get() < 0) {
        fail(errno, "Cannot create", partial);
    }
    int error = ::fchmod(file.get(), 0600) == 0 ? 0 : errno;
    for (std::size_t offset = 0; error == 0 && offset < content.size();) {
        const ssize_t count = retrying(
            [&] { return ::write(file.get(), content.data() + offset, content.size() - offset); });
        if (count <= 0) {
            error = count < 0 ? errno : EIO;
        } else {
            offset += static_cast<std::size_t>(count);
        }
    }
    if (error == 0 && ::fsync(file.get()) != 0) {
        error = errno;
    }
    if (file.close() != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(partial.c_str(), file_.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(partial.c_str());
        fail(error, "Cannot write", file_);
    }
}

StateFile::Lock StateFile::lock() const {
    makeFolders(file_.parent_path());
    fs::path lockPath = file_;
    lockPath += ".lock";
    const int descriptor =
        retrying([&] { return ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); });
    if (descriptor < 0) {
        fail(errno, "Cannot open the lock", lockPath);
    }
    if (retrying([&] { return ::flock(descriptor, LOCK_EX); }) != 0) {
        const int error = errno;
        ::close(descriptor);
        fail(error, "Cannot lock", lockPath);
    }
    return Lock(descriptor);
}

StateFile::Lock::Lock(Lock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

StateFile::Lock::~Lock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_); // releases the lock
    }
}

std::optional<fs::path> StateFile::moveAside(std::string_view suffix) const {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path aside = file_;
        aside += std::string(suffix);
        if (attempt > 0) {
            aside += "." + std::to_string(attempt);
        }
        // A hard link never replaces an existing name; the original name is then removed.
        if (::link(file_.c_str(), aside.c_str()) == 0) {
            ::unlink(file_.c_str());
            return aside;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void StateFile::makeFolders(const fs::path& folder) {
    if (folder.empty()) {
        return;
    }
    struct stat status{};
    if (::stat(folder.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode)) {
            fail(ENOTDIR, "Not a folder:", folder);
        }
        return;
    }
    if (errno != ENOENT) {
        fail(errno, "Cannot reach the folder", folder);
    }
    makeFolders(folder.parent_path() == folder ? fs::path() : folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(errno, "Cannot make the folder", folder);
    }
}

void StateFile::makePrivateFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(errno, "Cannot make the folder", folder);
    }
    struct stat status{};
    if (::lstat(folder.c_str(), &status) != 0) {
        fail(errno, "Cannot look at the folder", folder);
    }
    if (!S_ISDIR(status.st_mode)) {
        fail(ENOTDIR, "Not a folder:", folder);
    }
    if (status.st_uid != ::geteuid()) {
        fail(EPERM, "The folder belongs to another user:", folder);
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        fail(EPERM, "Others may write to the folder", folder);
    }
}

} // namespace sys
