/*
 * Keeps a small file that is replaced as a whole: write fills a neighbouring partial file and
 * renames it over the real one, so a reader opening the path finds either the old or the new
 * content. write does not take the lock itself and uses one fixed partial name, so writers that
 * may overlap must hold the result of lock() around it. stamp lets a caller notice a change
 * without reading, and moveAside puts the file under a free name.
 */
#include "system/foundation/StateFile.hpp"

#include "system/foundation/FileDescriptor.hpp"

#include <cerrno>
#include <cstdio>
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

} // namespace

std::optional<std::string> StateFile::read(std::size_t limit) const {
    return readRegularFile(file_, limit, Links::refuse);
}

std::optional<StateFile::Stamp> StateFile::stamp() const {
    struct stat info{};
    if (::stat(file_.c_str(), &info) != 0) {
        // A missing file is a known state with a default Stamp; an empty result means the state
        // could not be determined.
        return errno == ENOENT ? std::optional(Stamp{}) : std::nullopt;
    }
    // A rename brings in another inode, so a replacement tends to show even when size and time are
    // equal. The time is in nanoseconds: 1.5 s becomes 1500000000.
    return Stamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                 static_cast<std::int64_t>(info.st_size),
                 static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                     info.st_mtim.tv_nsec};
}

void StateFile::write(std::string_view content) const {
    makeFolders(file_.parent_path());
    fs::path partial = file_;
    // The partial file sits in the same folder because rename cannot cross file systems.
    partial += ".partial";
    FileDescriptor file = *openRegularFile(partial, O_WRONLY | O_CREAT | O_TRUNC, Links::refuse);
    // The mode given to open counts only for a newly created file, so a leftover partial file
    // needs it set here.
    int error = ::fchmod(file.get(), 0600) == 0 ? 0 : errno;
    if (error == 0) {
        error = writeAll(file.get(), content);
    }
    // The content must reach the disk before the rename; otherwise a crash could leave the real
    // name on an incomplete file.
    if (error == 0 && ::fsync(file.get()) != 0) {
        error = errno;
    }
    // Closes in every case but keeps an earlier error, which is the one that explains the failure.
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

// Waits for an exclusive lock on a separate ".lock" file. write replaces the inode behind file_,
// so a lock on file_ itself would stay with the old inode and no longer keep out those who open
// the new one.
StateFile::Lock StateFile::lock() const {
    makeFolders(file_.parent_path());
    fs::path lockPath = file_;
    lockPath += ".lock";
    // With O_CREAT openRegularFile returns a file or throws, so there is a value to dereference.
    // release() hands over the descriptor, which must be closed by hand until Lock owns it.
    const int descriptor = openRegularFile(lockPath, O_RDWR | O_CREAT, Links::refuse)->release();
    if (retryingOnSignal([&] { return ::flock(descriptor, LOCK_EX); }) != 0) {
        // Saved first, as close may overwrite errno.
        const int error = errno;
        ::close(descriptor);
        fail(error, "Cannot lock", lockPath);
    }
    return Lock(descriptor);
}

// Leaves -1 behind, so the moved-from object's destructor does not close the descriptor and drop
// the lock.
StateFile::Lock::Lock(Lock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

StateFile::Lock::~Lock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_); // releases the lock
    }
}

// Tries the plain suffix, then numbered names: with ".bad" these are "x.bad", "x.bad.1" and so on
// up to "x.bad.999". Returns the name taken, or nothing on another error or when all are in use.
std::optional<fs::path> StateFile::moveAside(std::string_view suffix) const {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path aside = file_;
        aside += std::string(suffix);
        if (attempt > 0) {
            aside += "." + std::to_string(attempt);
        }
        // A hard link never replaces an existing name; the original name is then removed. A
        // folder, which cannot be linked, is renamed without replacing instead.
        if (::link(file_.c_str(), aside.c_str()) == 0) {
            ::unlink(file_.c_str());
            return aside;
        }
        if (errno == EPERM &&
            ::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            return aside;
        }
        // errno comes from link, or from renameat2 if that ran too; a taken name moves on to the
        // next number in both cases.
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
    // Makes the parents first. The root is its own parent, so it is swapped for an empty path,
    // which ends the recursion just as the empty parent of a relative "a" does.
    makeFolders(folder.parent_path() == folder ? fs::path() : folder.parent_path());
    // Another process may have made the folder since the stat above, so EEXIST is no failure.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(errno, "Cannot make the folder", folder);
    }
}

// Makes only the last folder, so its parent must exist. One already there is accepted, but only
// after the checks below on its type, owner and mode.
void StateFile::makePrivateFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(errno, "Cannot make the folder", folder);
    }
    struct stat status{};
    // lstat does not follow links, so a link to a folder fails the S_ISDIR check.
    if (::lstat(folder.c_str(), &status) != 0) {
        fail(errno, "Cannot look at the folder", folder);
    }
    if (!S_ISDIR(status.st_mode)) {
        fail(ENOTDIR, "Not a folder:", folder);
    }
    if (status.st_uid != ::geteuid()) {
        fail(EPERM, "The folder belongs to another user:", folder);
    }
    // A mode of 0755 passes, while 0775 is refused for its group write bit.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        fail(EPERM, "Others may write to the folder", folder);
    }
}

} // namespace sys
