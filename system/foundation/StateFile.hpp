// A file that holds state the app keeps: read so that "absent" and "cannot be read" stay apart,
// written whole and privately (mode 0600) so that a crash leaves the old or the new content,
// locked across processes for read-modify-write, and moved aside without replacing an earlier
// copy when its content is damaged.
#pragma once

#include "system/foundation/RegularFile.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace sys {

using StateFileError = FileError;

class StateFile {
public:
    // Holds the cross-process lock of a state file: an exclusive lock on "<file>.lock".
    class Lock {
    public:
        Lock(Lock&& other) noexcept;
        Lock& operator=(Lock&&) = delete;
        ~Lock();

    private:
        friend class StateFile;
        explicit Lock(int descriptor)
            : descriptor_(descriptor) {}
        int descriptor_;
    };

    // What identifies one written version of the file: a write replaces it with a new one.
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNanoseconds = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    explicit StateFile(std::filesystem::path file)
        : file_(std::move(file)) {}

    const std::filesystem::path& path() const { return file_; }

    // The content, or nothing when the file does not exist. Throws FileTooLargeError past
    // `limit` bytes (the store's own limit: more than it ever writes, so damaged), and
    // StateFileError when it exists but cannot be read (permission, too many open files, an I/O
    // error) or is not a regular file (a named pipe, a device, a folder, a link), without
    // waiting on it.
    std::optional<std::string> read(std::size_t limit) const;

    // The stamp of the file as it is now: all zero when there is none; nothing when it cannot
    // be looked at.
    std::optional<Stamp> stamp() const;

    // Replaces the content: writes a new file of mode 0600 beside it, flushes it to disk and
    // renames it over the old one. Makes the missing folders (mode 0700). Throws StateFileError.
    void write(std::string_view content) const;

    // Waits for, then holds, the lock that every process takes around its read-modify-write of
    // this file. Makes the missing folders. Throws StateFileError.
    Lock lock() const;

    // Renames the file (or whatever is in its place, a folder too) to "<file><suffix>", or
    // "<file><suffix>.1", ".2" ... when that name is taken, so that an earlier copy is never
    // replaced; the name used, or nothing when the file could not be moved.
    std::optional<std::filesystem::path> moveAside(std::string_view suffix) const;

    // Makes the folder and the missing folders above it, each of mode 0700. Folders that
    // already exist are left as they are: they may not be the app's own. Throws StateFileError.
    static void makeFolders(const std::filesystem::path& folder);

    // Makes the folder (mode 0700) in an existing parent, or takes the one that is there only
    // when it is the process's own: a folder, not a link, owned by the process's user, that
    // no one else may write to. Meant for a folder of a fixed name in a shared place (the
    // temporary folder), which another user may have made first. Throws StateFileError.
    static void makePrivateFolder(const std::filesystem::path& folder);

private:
    std::filesystem::path file_;
};

} // namespace sys
