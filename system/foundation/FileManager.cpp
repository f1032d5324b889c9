#include "system/foundation/FileManager.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace sys {

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

std::filesystem::path FileManager::homeDirectory() const {
    if (const char* configured = std::getenv("VELMORA_HOME"); configured && *configured) {
        return configured;
    }
    return std::filesystem::temp_directory_path() / "velmora-home";
}

std::filesystem::path FileManager::temporaryDirectory() const {
    return existingFolder("tmp");
}

std::vector<std::filesystem::path> FileManager::urls(SearchPathDirectory directory) const {
    switch (directory) {
    case SearchPathDirectory::documentDirectory:
        return {existingFolder("Documents")};
    case SearchPathDirectory::libraryDirectory:
        return {existingFolder("Library")};
    case SearchPathDirectory::cachesDirectory:
        return {existingFolder("Library/Caches")};
    case SearchPathDirectory::applicationSupportDirectory:
        return {existingFolder("Library/Application Support")};
    }
    return {};
}

std::filesystem::path FileManager::existingFolder(const std::filesystem::path& relative) const {
    const std::filesystem::path folder = homeDirectory() / relative;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

FileAttributes FileManager::attributesOfItem(const std::filesystem::path& path) const {
    struct statx status{};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0) {
        throw std::filesystem::filesystem_error("cannot read the attributes", path,
                                                std::error_code(errno, std::generic_category()));
    }
    const statx_timestamp& stamp =
        (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime;
    return FileAttributes{Date::fromUnix(static_cast<double>(stamp.tv_sec) +
                                         static_cast<double>(stamp.tv_nsec) / 1e9)};
}

} // namespace sys
