// Removes files and folders without ever following a symbolic link, whatever is swapped in
// while the removal runs: every folder is entered through a handle opened with O_NOFOLLOW and
// O_DIRECTORY, and every item is removed by name relative to the handle of its folder, so a
// link found on the way or inside is removed as a link (or refused on the way), never followed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace sys {

struct TreeRemoval {
    /// The files, links and folders removed.
    std::uintmax_t removed = 0;
    /// The first failure, which ended the removal; none when all went, or nothing was there.
    std::error_code error;
};

/// Removes the item `relative` names below the folder `root`, and everything in it when it is
/// a folder. `root` is opened as given (links in its own path followed); each segment of
/// `relative` is entered without following a link, and one that is a link or not a folder ends
/// the removal with an error (ELOOP or ENOTDIR) before anything is removed. `relative` must be
/// a relative path without "." or ".." segments (EINVAL otherwise). A missing item is no error.
/// Folders are entered one at a time and left through ".." checked against the folder entered,
/// so a tree of any depth is removed with two descriptors open.
TreeRemoval removeTreeBelow(const std::filesystem::path& root,
                            const std::filesystem::path& relative);

/// The same for `path` (a trailing "/" ignored), below its parent folder.
TreeRemoval removeTree(const std::filesystem::path& path);

} // namespace sys
