/*
 * Unpacks a zip archive into a folder it makes itself, walking the archive's directory once and
 * writing entry after entry. extractZipArchive opens the archive and counts entries; Extraction
 * checks an entry's kind, name and size, gets the parent folder's handle from Folders and streams
 * the data into a new file. Files and folders are made relative to open folder handles rather than
 * by full path. The archive handle keeps a current entry, so one entry must be finished before the
 * walk moves on. Detected failures are thrown as ArchiveError, and what was unpacked before one
 * stays in the destination.
 */
#include "system/archive/ZipExtractor.hpp"

#include "system/archive/ArchiveError.hpp"
#include "system/archive/ZipEntryPath.hpp"
#include "system/foundation/FileDescriptor.hpp"
#include "system/foundation/RegularFile.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unzip.h>
#include <utility>

namespace sys::archive {
namespace {

using Reason = ArchiveError::Reason;

// Compared with the high byte of the entry's "version made by" field, which tells how external_fa
// is to be read.
constexpr unsigned long unixHost = 3;
constexpr unsigned long encryptedFlag = 1;
constexpr unsigned long dosFolderAttribute = 0x10;

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using OpenArchive = std::unique_ptr<void, ArchiveCloser>;

// A file being written, closed when the value goes.
class OutputFile {
public:
    explicit OutputFile(int descriptor)
        : descriptor_(descriptor) {}

    void write(const char* bytes, std::size_t length, const std::string& name) const {
        if (const int error = writeAll(descriptor_.get(), std::string_view(bytes, length))) {
            throw ArchiveError(Reason::fileSystem,
                               "Cannot write " + name + ": " + std::strerror(error));
        }
    }

    // Closing can report a write error that came late; the destructor alone would lose it, so a
    // finished file is closed through here.
    void close(const std::string& name) {
        if (descriptor_.close() != 0) {
            throw ArchiveError(Reason::fileSystem, "Cannot write " + name);
        }
    }

private:
    FileDescriptor descriptor_;
};

struct Entry {
    std::string name;
    unz_file_info64 info;
};

Entry currentEntry(unzFile archive) {
    unz_file_info64 info{};
    // The first call passes no buffer and learns the name's length; the second fills a buffer of
    // that length plus one for the terminator.
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        throw ArchiveError(Reason::unreadable, "The archive's directory is damaged");
    }
    std::string name(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        throw ArchiveError(Reason::unreadable, "The archive's directory is damaged");
    }
    name.resize(info.size_filename); // keeps any NUL inside the name, which is then refused
    return {std::move(name), info};
}

bool isFolder(const Entry& entry) {
    if (!entry.name.empty() && entry.name.back() == '/') {
        return true;
    }
    // Unix hosts keep the mode in the upper 16 bits: 0x41ED0000 gives 0x41ED, octal 040755, a
    // folder. Other hosts are judged by the DOS attribute.
    if ((entry.info.version >> 8) == unixHost) {
        return S_ISDIR(static_cast<mode_t>(entry.info.external_fa >> 16));
    }
    return (entry.info.external_fa & dosFolderAttribute) != 0;
}

void checkKind(const Entry& entry) {
    if ((entry.info.version >> 8) == unixHost) {
        const auto mode = static_cast<mode_t>(entry.info.external_fa >> 16);
        if (S_ISLNK(mode)) {
            throw ArchiveError(Reason::unsupportedEntry,
                               "The entry " + entry.name + " is a symbolic link");
        }
        // A mode without type bits is let through, and the entry then counts as a file unless its
        // name ends in "/".
        if ((mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) {
            throw ArchiveError(Reason::unsupportedEntry,
                               "The entry " + entry.name + " is not a file or folder");
        }
    }
    if ((entry.info.flag & encryptedFlag) != 0) {
        throw ArchiveError(Reason::unsupportedEntry, "The entry " + entry.name + " is encrypted");
    }
}

// Opens the folder `relative` names below the folder open at `root` in one call, refusing any
// link on the way and any way out of it (openat2 with RESOLVE_NO_SYMLINKS and RESOLVE_BENEATH).
int openBeneath(int root, const std::string& relative) {
    // Zeroed because openat2 rejects a mode that is set without O_CREAT. On failure the result is
    // −1 with errno set, which opened() relies on.
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    return static_cast<int>(::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

// The folders of the destination, made (mode 0700) where missing and opened without following
// any link, so a link or file in the way refuses the entry. An existing folder is opened in one
// call and a missing one made below its deepest existing folder, so the work for an entry grows
// with the length of its name and the folders it adds, not with the square of its depth. The
// folder opened last stays open for the entries that follow in it.
class Folders {
public:
    explicit Folders(const std::filesystem::path& destination)
        : root_(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        if (!root_.valid()) {
            throw ArchiveError(Reason::fileSystem, "Cannot open the folder to unpack into: " +
                                                       std::string(std::strerror(errno)));
        }
    }

    // The handle of the folder `relative` names ("" for the destination).
    int folder(const std::string& relative) {
        if (relative.empty()) {
            return root_.get();
        }
        // The handle is lent, not given: a later call for another folder may close it. If opened()
        // throws, last_ and lastPath_ still belong together.
        if (relative != lastPath_) {
            last_ = opened(relative);
            lastPath_ = relative;
        }
        return last_.get();
    }

private:
    // Tries the whole path first, then shorter prefixes, then makes what is missing. Each failed
    // open is judged by errno at once, before another call can change it.
    FileDescriptor opened(const std::string& relative) const {
        FileDescriptor existing(openBeneath(root_.get(), relative));
        if (existing.valid()) {
            return existing;
        }
        // Without openat2 (an old kernel, or one that filters it) every segment is entered
        // from the destination.
        const bool walkFromRoot = errno == ENOSYS || errno == EPERM;
        // ENOENT means a folder is missing and can be made. Other errors, such as ELOOP for a link
        // or ENOTDIR for a file, refuse the entry.
        if (errno != ENOENT && !walkFromRoot) {
            throw inTheWay(relative);
        }
        // The deepest folder on the way that exists, then the rest made below it.
        std::size_t existingLength = 0;
        FileDescriptor deepest;
        // For "a/b/c/d" with just "a" present this tries "a/b/c", "a/b" and "a", leaving
        // existingLength at 1; the loop below then starts at 2 and makes b, c and d. A walk from
        // the root sets end to 0 and skips the search.
        for (std::size_t end = walkFromRoot ? 0 : relative.rfind('/');
             end != std::string::npos && end > 0; end = relative.rfind('/', end - 1)) {
            FileDescriptor candidate(openBeneath(root_.get(), relative.substr(0, end)));
            if (candidate.valid()) {
                existingLength = end;
                deepest = std::move(candidate);
                break;
            }
            if (errno != ENOENT) {
                throw inTheWay(relative);
            }
        }
        int at = deepest.valid() ? deepest.get() : root_.get();
        FileDescriptor entered;
        for (std::size_t start = deepest.valid() ? existingLength + 1 : 0;
             start <= relative.size();) {
            const std::size_t end = std::min(relative.find('/', start), relative.size());
            const std::string segment = relative.substr(start, end - start);
            start = end + 1;
            // EEXIST is no failure yet: the open that follows decides, as O_DIRECTORY and
            // O_NOFOLLOW turn away a file or link of that name.
            if (::mkdirat(at, segment.c_str(), 0700) != 0 && errno != EEXIST) {
                throw inTheWay(relative);
            }
            FileDescriptor inner(
                ::openat(at, segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!inner.valid()) {
                throw inTheWay(relative);
            }
            // The assignment closes the previous folder, so it has to wait until the next one is
            // open; at is a borrowed number and must be updated with it.
            entered = std::move(inner);
            at = entered.get();
        }
        return entered;
    }

    // Reads errno, so call it right after the failed system call.
    static ArchiveError inTheWay(const std::string& relative) {
        return ArchiveError(Reason::fileSystem,
                            "Cannot make the folder " + relative + ": " + std::strerror(errno));
    }

    FileDescriptor root_;
    FileDescriptor last_;
    std::string lastPath_;
};

class Extraction {
public:
    Extraction(unzFile archive, const std::filesystem::path& destination,
               const ExtractionLimits& limits)
        : archive_(archive)
        , folders_(destination)
        , limits_(limits) {}

    void entry(const Entry& entry) {
        checkKind(entry);
        const auto path = normalisedEntryPath(entry.name);
        if (!path) {
            throw ArchiveError(Reason::unsafePath, "The entry name \"" + printable(entry.name) +
                                                       "\" leaves the destination");
        }
        // A folder entry ends here, so data it may carry is not read.
        if (isFolder(entry)) {
            folders_.folder(*path);
            return;
        }
        // The declared size spares making a file that is bound to be refused; copy() counts the
        // real bytes, since the declaration may be too low.
        if (entry.info.uncompressed_size > limits_.maximumEntryBytes) {
            throw tooLarge(*path);
        }
        // For "a/b/c.txt" slash is 3, the parent "a/b" and the file "c.txt"; without a slash the
        // parent is "" and the whole path is the file name.
        const std::size_t slash = path->rfind('/');
        const int parent =
            folders_.folder(slash == std::string::npos ? "" : path->substr(0, slash));
        file(entry, *path, parent, path->substr(slash == std::string::npos ? 0 : slash + 1));
    }

private:
    void file(const Entry& entry, const std::string& path, int folder, const std::string& name) {
        // O_EXCL refuses an existing file, so two names that normalise alike, such as "x" and
        // "a/../x", end as a duplicate. The mode asked for is 0600 whatever the archive records.
        const int descriptor = ::openat(folder, name.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            throw ArchiveError(Reason::fileSystem,
                               errno == EEXIST
                                   ? "The archive holds a duplicate entry " + path
                                   : "Cannot make the file " + path + ": " + std::strerror(errno));
        }
        OutputFile output(descriptor);
        if (unzOpenCurrentFile(archive_) != UNZ_OK) {
            throw ArchiveError(Reason::damaged, "The entry " + path + " cannot be read");
        }
        // Lets the entry be closed exactly once: on success the result is needed for the CRC
        // check, and after an error the catch block closes what is still open.
        bool opened = true;
        const auto closeEntry = [&] {
            if (opened) {
                opened = false;
                return unzCloseCurrentFile(archive_);
            }
            return UNZ_OK;
        };
        try {
            copy(output, path);
            // The output is closed first, so a late write error is reported as fileSystem before
            // the entry's own check can fail.
            output.close(path);
            written(entry, path, closeEntry());
        } catch (...) {
            closeEntry();
            throw;
        }
    }

    void copy(const OutputFile& output, const std::string& path) {
        std::uint64_t entryBytes = 0;
        while (true) {
            const int read =
                unzReadCurrentFile(archive_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
            if (read < 0) {
                throw ArchiveError(Reason::damaged, "The entry " + path + " is damaged");
            }
            if (read == 0) {
                break;
            }
            // Both counts are checked before the chunk is written, so the bytes written do not
            // pass either limit; reaching a limit exactly is still allowed. totalBytes_ runs on
            // from entry to entry.
            entryBytes += static_cast<std::uint64_t>(read);
            totalBytes_ += static_cast<std::uint64_t>(read);
            if (entryBytes > limits_.maximumEntryBytes) {
                throw tooLarge(path);
            }
            if (totalBytes_ > limits_.maximumTotalBytes) {
                throw ArchiveError(Reason::tooLarge, "The archive unpacks to more than " +
                                                         std::to_string(limits_.maximumTotalBytes) +
                                                         " bytes");
            }
            output.write(buffer_.data(), static_cast<std::size_t>(read), path);
        }
        entryBytes_ = entryBytes;
    }

    // The zip library checks the CRC only when every byte the directory promises was read, so a
    // short entry is caught by its length.
    void written(const Entry& entry, const std::string& path, int closed) const {
        if (closed != UNZ_OK || entryBytes_ != entry.info.uncompressed_size) {
            throw ArchiveError(Reason::damaged, "The entry " + path + " is damaged");
        }
    }

    ArchiveError tooLarge(const std::string& path) const {
        return ArchiveError(Reason::tooLarge, "The entry " + path + " unpacks to more than " +
                                                  std::to_string(limits_.maximumEntryBytes) +
                                                  " bytes");
    }

    // A raw NUL would cut the message short where what() is read as a C string.
    static std::string printable(const std::string& name) {
        std::string text;
        for (const char c : name) {
            text += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
        return text;
    }

    // Borrowed, like limits_: both must outlive the Extraction.
    unzFile archive_;
    Folders folders_;
    const ExtractionLimits& limits_;
    std::array<char, 64 * 1024> buffer_{};
    std::uint64_t totalBytes_ = 0;
    std::uint64_t entryBytes_ = 0;
};

} // namespace

void extractZipArchive(const std::filesystem::path& archivePath,
                       const std::filesystem::path& destination, const ExtractionLimits& limits) {
    const OpenArchive archive(unzOpen64(archivePath.c_str()));
    if (!archive) {
        throw ArchiveError(Reason::unreadable, "The file is not a readable zip archive");
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK) {
        throw ArchiveError(Reason::unreadable, "The archive's directory cannot be read");
    }
    // This early check refuses before the destination is made. The walk below counts again,
    // because the recorded number need not match the entries found.
    if (global.number_entry > limits.maximumEntries) {
        throw ArchiveError(Reason::tooManyEntries, "The archive holds more than " +
                                                       std::to_string(limits.maximumEntries) +
                                                       " entries");
    }
    // mkdir fails when the destination exists, so unpacking starts in a new folder; its parent
    // must already be there.
    if (::mkdir(destination.c_str(), 0700) != 0) {
        throw ArchiveError(Reason::fileSystem, "Cannot make the folder to unpack into: " +
                                                   std::string(std::strerror(errno)));
    }
    auto extraction = std::make_unique<Extraction>(archive.get(), destination, limits);
    std::size_t entries = 0;
    for (int status = unzGoToFirstFile(archive.get()); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(archive.get())) {
        // Tested inside the loop, so a damaged directory is not mistaken for the end of the list.
        if (status != UNZ_OK) {
            throw ArchiveError(Reason::unreadable, "The archive's directory is damaged");
        }
        if (++entries > limits.maximumEntries) {
            throw ArchiveError(Reason::tooManyEntries, "The archive holds more than " +
                                                           std::to_string(limits.maximumEntries) +
                                                           " entries");
        }
        extraction->entry(currentEntry(archive.get()));
    }
}

} // namespace sys::archive
