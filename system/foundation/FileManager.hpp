// Stands for the platform's file manager and the app's folders. The app's home folder comes
// from the setting VELMORA_HOME (an environment variable); when unset it is the folder "velmora"
// in the user's data folder ($XDG_DATA_HOME, else ~/.local/share). It holds Documents, Library,
// Library/Caches, Library/Application Support and tmp, made when first asked for; the folders
// the app makes get mode 0700, folders that already exist keep theirs.
#pragma once

#include "system/foundation/Date.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace sys {

enum class SearchPathDirectory {
    documentDirectory,
    libraryDirectory,
    cachesDirectory,
    applicationSupportDirectory,
};

struct FileAttributes {
    // The birth time where the file system records one, else the last modification time.
    std::optional<Date> creationDate;
};

class FileManager {
public:
    static FileManager& defaultManager();

    // The user's home folder: HOME when it is an absolute path, else the home folder of the
    // user's account; nothing when neither is known. Never the working folder.
    static std::optional<std::filesystem::path> userHome();

    // VELMORA_HOME when it is an absolute path (a relative one is refused with a message on the
    // error stream), else "velmora" in XDG_DATA_HOME when that is absolute, else in the user's
    // ".local/share", else a folder of the user's own in the temporary folder.
    std::filesystem::path homeDirectory() const;
    std::filesystem::path temporaryDirectory() const;
    // The folders of the user domain for the directory (one on this system).
    std::vector<std::filesystem::path> urls(SearchPathDirectory directory) const;

    // Throws std::filesystem::filesystem_error when the item's attributes cannot be read.
    FileAttributes attributesOfItem(const std::filesystem::path& path) const;

private:
    std::filesystem::path existingFolder(const std::filesystem::path& relative) const;
};

} // namespace sys
