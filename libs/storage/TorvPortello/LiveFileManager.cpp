/*
 * Carries out the identifier file store's operations on the real file system, with folder lookup
 * passed on to the system file manager. Failures surface in two ways: `createFile` answers false
 * for a file error, while the removing, directory and backup operations throw `filesystem_error`.
 */
#include "libs/storage/TorvPortello/LiveFileManager.hpp"

#include "system/foundation/RegularFile.hpp"
#include "system/foundation/TreeRemoval.hpp"

#include <fcntl.h>
#include <string_view>

namespace torvportello {
namespace fs = std::filesystem;

LiveFileManager::LiveFileManager(sys::FileManager& fileManager)
    : fileManager_(fileManager) {}

bool LiveFileManager::fileExists(const fs::path& path) const {
    std::error_code ignored;
    // The overload with an error code does not throw: a path that cannot be examined is reported
    // as absent.
    return fs::exists(path, ignored);
}

void LiveFileManager::removeItem(const fs::path& path) {
    const sys::TreeRemoval removal = sys::removeTree(path);
    if (removal.error) {
        throw fs::filesystem_error("cannot remove", path, removal.error);
    }
}

// The app's folders are made on first use, so `create` has nothing left to do.
fs::path LiveFileManager::url(sys::SearchPathDirectory directory, bool /*create*/) {
    return fileManager_.urls(directory).front();
}

void LiveFileManager::createDirectory(const fs::path& path, bool withIntermediateDirectories) {
    if (withIntermediateDirectories) {
        fs::create_directories(path);
        return;
    }
    // `create_directory` returns false when the directory is already there, which this branch
    // makes an error. `create_directories` above accepts an existing directory silently.
    if (!fs::create_directory(path)) {
        throw fs::filesystem_error("cannot create directory", path,
                                   std::make_error_code(std::errc::file_exists));
    }
}

bool LiveFileManager::createFile(const fs::path& path, const std::optional<sys::Data>& contents) {
    try {
        // Never waits on a named pipe or a device in the file's place: it is refused.
        auto file = sys::openRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, sys::Links::refuse);
        const int error =
            contents
                ? sys::writeAll(file->get(),
                                std::string_view(reinterpret_cast<const char*>(contents->data()),
                                                 contents->size()))
                : 0;
        // The file is closed first, even after a failed write, and an error from closing also
        // makes the result false. Without `contents` the file is left empty, and that counts as
        // success.
        return file->close() == 0 && error == 0;
    } catch (const sys::FileError&) {
        return false;
    }
}

fs::path LiveFileManager::containerURL(const std::string& /*securityApplicationGroupIdentifier*/) {
    throw FacadeError::cannotRetrieveContainerURL();
}

void LiveFileManager::excludeFromBackup(const fs::path& path) {
    if (!fs::exists(path)) {
        throw fs::filesystem_error("cannot exclude from backup", path,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
}

} // namespace torvportello
