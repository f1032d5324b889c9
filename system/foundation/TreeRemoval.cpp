/*
 * Deletes a file or a folder tree through names relative to open folder handles. removeTreeBelow
 * checks the relative path, walks down to the folder that holds the item and hands the last
 * segment to Removal; removeTree splits its path and goes the same way. Removal tries a plain
 * unlink first and turns to emptying only for a folder. It walks the tree with its own stack of
 * levels instead of recursion, and result_ gathers the count and the error that stops the walk.
 */
#include "system/foundation/TreeRemoval.hpp"

#include "system/foundation/FileDescriptor.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sys {
namespace {

std::error_code lastError() {
    // Reads errno, so it has to be called before another system call can overwrite the failure.
    return {errno, std::generic_category()};
}

FileDescriptor openFolderAt(int folder, const char* name) {
    // A link under this name makes the open fail with ELOOP or ENOTDIR instead of opening its
    // target; callers test for these two codes.
    return FileDescriptor(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Device and inode number together tell which folder a handle is open on, whatever its name is by
// now.
struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identity(int descriptor) {
    struct stat status{};
    if (::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return Identity{status.st_dev, status.st_ino};
}

// The names in the folder open at `folder`, "." and ".." left out.
std::optional<std::vector<std::string>> names(int folder) {
    // The folder is opened a second time because fdopendir takes the descriptor over and closedir
    // closes it, while the caller still needs its own handle.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) {
        return std::nullopt;
    }
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return std::nullopt;
    }
    std::vector<std::string> found;
    // readdir returns null both at the end and on failure; only errno tells them apart, so it
    // starts at zero.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            found.emplace_back(name);
        }
    }
    // Saved before closedir can change it, then put back for the caller's lastError.
    const int failure = errno;
    ::closedir(listing);
    if (failure != 0) {
        errno = failure;
        return std::nullopt;
    }
    return found;
}

class Removal {
    // A folder being emptied, with the folders in it still to empty and remove.
    struct Level {
        Identity identity;
        std::string name;
        // Taken from the back, and removed from the list before the folder is opened, so a listed
        // name is entered once at most.
        std::vector<std::string> folders;
    };

public:
    // Removes `name` in the folder open at `parent`.
    TreeRemoval item(int parent, const std::string& name) {
        if (unlinkOrFolder(parent, name)) {
            return result_;
        }
        FileDescriptor folder = openFolderAt(parent, name.c_str());
        if (!folder.valid()) {
            if (errno == ELOOP || errno == ENOTDIR) { // swapped for a link or file: unlinked
                unlinkOrFolder(parent, name);
            } else if (errno != ENOENT) {
                result_.error = lastError();
            }
            return result_;
        }
        // A folder can be removed only when it is empty, so its own name goes last, and stays if
        // emptying it failed.
        if (empty(std::move(folder), name)) {
            removeFolder(parent, name);
        }
        return result_;
    }

private:
    // Unlinks a file or link; true when that settled the name (removed, gone or failed),
    // false when it is a folder.
    bool unlinkOrFolder(int parent, const std::string& name) {
        if (::unlinkat(parent, name.c_str(), 0) == 0) {
            ++result_.removed;
            return true;
        }
        if (errno == EISDIR || errno == EPERM) {
            return false;
        }
        if (errno != ENOENT) {
            result_.error = lastError();
        }
        return true;
    }

    void removeFolder(int parent, const std::string& name) {
        // AT_REMOVEDIR refuses a folder that is not empty, so an entry added after the listing
        // ends the removal with an error.
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0) {
            ++result_.removed;
        } else if (errno != ENOENT) {
            result_.error = lastError();
        }
    }

    // Empties the folder open at `top` (named `name` in its parent), depth first, keeping
    // only the folder being emptied open. False when a failure stopped it.
    bool empty(FileDescriptor top, const std::string& name) {
        std::vector<Level> levels;
        FileDescriptor current = std::move(top);
        // False after stepping into a folder, still true after coming back up, so a folder's
        // entries are read once and the walk goes on with its remaining subfolders.
        bool listed = false;
        if (!enter(levels, current, name)) {
            return false;
        }
        while (true) {
            // Fetched anew on each turn: entering a folder may reallocate the vector and leaving
            // one drops its last element, so the reference must not outlive the turn.
            Level& level = levels.back();
            if (!listed) {
                const auto found = names(current.get());
                if (!found) {
                    result_.error = lastError();
                    return false;
                }
                for (const std::string& entry : *found) {
                    if (!unlinkOrFolder(current.get(), entry)) {
                        level.folders.push_back(entry);
                    }
                    if (result_.error) {
                        return false;
                    }
                }
                listed = true;
            }
            if (!level.folders.empty()) {
                const std::string child = std::move(level.folders.back());
                level.folders.pop_back();
                FileDescriptor inner = openFolderAt(current.get(), child.c_str());
                if (!inner.valid()) {
                    if (errno == ELOOP || errno == ENOTDIR) {
                        unlinkOrFolder(current.get(), child);
                    } else if (errno != ENOENT) {
                        result_.error = lastError();
                    }
                    if (result_.error) {
                        return false;
                    }
                    continue;
                }
                current = std::move(inner);
                if (!enter(levels, current, child)) {
                    return false;
                }
                listed = false;
                continue;
            }
            // The lowest level is the item itself, which `item` removes through the parent handle
            // that it holds.
            if (levels.size() == 1) {
                return true;
            }
            // Back to the folder above, which must be the one this walk came from.
            FileDescriptor above(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!above.valid()) {
                result_.error = lastError();
                return false;
            }
            // If the folder was moved during the walk, ".." leads somewhere else, and names would
            // be removed in the wrong place. With three levels on the stack the expected parent is
            // at index 1. A failed identity lookup compares unequal too and also stops the walk.
            if (identity(above.get()) != levels[levels.size() - 2].identity) {
                result_.error = std::make_error_code(std::errc::device_or_resource_busy);
                return false;
            }
            // The name is moved out before pop_back destroys the level that owns it.
            const std::string emptied = std::move(level.name);
            levels.pop_back();
            current = std::move(above);
            removeFolder(current.get(), emptied);
            if (result_.error) {
                return false;
            }
        }
    }

    bool enter(std::vector<Level>& levels, const FileDescriptor& folder, const std::string& name) {
        const auto found = identity(folder.get());
        if (!found) {
            result_.error = lastError();
            return false;
        }
        // Recorded on the way in, so that the way back up has something to compare with.
        levels.push_back({*found, name, {}});
        return true;
    }

    TreeRemoval result_;
};

} // namespace

TreeRemoval removeTreeBelow(const std::filesystem::path& root,
                            const std::filesystem::path& relative) {
    std::vector<std::string> segments;
    for (const auto& segment : relative) {
        segments.push_back(segment.string());
    }
    if (relative.is_absolute() || segments.empty()) {
        return {0, std::make_error_code(std::errc::invalid_argument)};
    }
    for (const std::string& segment : segments) {
        // A ".." would climb out of `root`. A trailing "/" is refused as well, because iterating
        // over "a/" yields an empty last segment.
        if (segment.empty() || segment == "." || segment == "..") {
            return {0, std::make_error_code(std::errc::invalid_argument)};
        }
    }
    FileDescriptor folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return {0, errno == ENOENT ? std::error_code() : lastError()};
    }
    // Stops short of the last segment: for "a/b/c" it opens "a", then "b", and leaves "c" to be
    // removed relative to "b".
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        FileDescriptor inner = openFolderAt(folder.get(), segments[i].c_str());
        if (!inner.valid()) {
            return {0, errno == ENOENT ? std::error_code() : lastError()};
        }
        folder = std::move(inner);
    }
    return Removal().item(folder.get(), segments.back());
}

TreeRemoval removeTree(const std::filesystem::path& path) {
    // A folder named with a trailing "/" has its name as its last component.
    const auto named = path.has_filename() ? path : path.parent_path();
    const auto name = named.filename();
    // The path "/" has no file name even after the step above, so the file system root is refused
    // here.
    if (name.empty() || name == "." || name == "..") {
        return {0, std::make_error_code(std::errc::invalid_argument)};
    }
    const auto parent = named.parent_path();
    // A bare name such as "x" has an empty parent, which stands for the current folder.
    return removeTreeBelow(parent.empty() ? std::filesystem::path(".") : parent, name);
}

} // namespace sys
