// Stands for the platform's file manager and the app's folders. The app's home folder comes
// from the setting VELMORA_HOME (an environment variable; a "velmora-home" folder in the
// system's temporary folder when unset) and holds Documents, Library, Library/Caches,
// Library/Application Support and tmp, made when first asked for.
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
