/*
 * Asks the platform's default file manager about items and folders, and turns a failed or empty
 * lookup into an absent value.
 */
#include "libs/foundation/FileHelpers.hpp"

#include "system/foundation/FileManager.hpp"

namespace tamblin {

std::optional<sys::Date> creationDate(const std::filesystem::path& ofItemAt) {
    try {
        // Only a filesystem_error becomes an absent date; other exceptions pass on to the caller.
        return sys::FileManager::defaultManager().attributesOfItem(ofItemAt).creationDate;
    } catch (const std::filesystem::filesystem_error&) {
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> documentDirectoryURL() {
    const auto folders =
        sys::FileManager::defaultManager().urls(sys::SearchPathDirectory::documentDirectory);
    if (folders.empty()) {
        return std::nullopt;
    }
    return folders.back();
}

} // namespace tamblin
