// Stands for the zip library's unpacking, made safe for archives from outside: every result of
// the zip library is checked, and an archive is refused (ArchiveError) when an entry's name is
// absolute, leaves the destination after normalising, or holds a backslash or NUL; when an entry
// is a symbolic link or another special item, or is encrypted; when it has too many entries, an
// entry or the whole unpacks to too many bytes (counted while writing, whatever the archive
// claims); or when it is damaged or cut off. Time is linear in the bytes written and the length
// of the entries' names, memory bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace sys::archive {

struct ExtractionLimits {
    std::size_t maximumEntries = 10'000;
    std::uint64_t maximumEntryBytes = 64ull * 1024 * 1024;
    std::uint64_t maximumTotalBytes = 256ull * 1024 * 1024;
};

/// Unpacks the zip archive at `archive` into the folder `destination`, which must not exist
/// yet: it is made (mode 0700), then folders with mode 0700 and files with mode 0600, each file
/// made new (an entry named twice is refused as a duplicate entry). Folders are entered without
/// following links. On an error the destination is left part-filled:
/// the caller unpacks into a folder of its own and removes it.
void extractZipArchive(const std::filesystem::path& archive,
                       const std::filesystem::path& destination,
                       const ExtractionLimits& limits = {});

} // namespace sys::archive
