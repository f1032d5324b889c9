/*
 * Finds the folders that hold the app's data and reads the date of a file. The home is the first
 * usable choice among VELMORA_HOME, XDG_DATA_HOME, the user's home and a temporary folder named
 * after the user id. The standard folders lie below it and are created when asked for. No path is
 * kept between calls, so a change of the environment shows in the next one.
 */
#include "system/foundation/FileManager.hpp"

#include "system/foundation/StateFile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sys {

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

std::optional<std::filesystem::path> FileManager::userHome() {
    // A relative or empty HOME is passed over and the user database is asked instead.
    if (const char* home = std::getenv("HOME"); home && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home);
    }
    std::vector<char> buffer(16384);
    struct passwd entry{};
    struct passwd* found = nullptr;
    // A return of 0 alone is not enough: a user without an entry also gives 0, with found left
    // null. The entry's texts lie in buffer, so the folder is copied into a path before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && std::filesystem::path(found->pw_dir).is_absolute()) {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

std::filesystem::path FileManager::homeDirectory() const {
    // An empty value counts as unset and is passed over without a message.
    if (const char* configured = std::getenv("VELMORA_HOME"); configured && *configured) {
        if (std::filesystem::path(configured).is_absolute()) {
            return configured;
        }
        // A relative home would follow the working folder: the app's data, and what the
        // staff's cleaning deletes, would land wherever the program was started.
        static std::once_flag reported;
        // The home is worked out anew for each folder asked for, so without this the message would
        // be repeated every time.
        std::call_once(reported, [configured] {
            std::fprintf(stderr, "VELMORA_HOME must be an absolute path; \"%s\" is ignored\n",
                         configured);
        });
    }
    // With "/data" the home is "/data/velmora"; a relative value is ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME");
        data && std::filesystem::path(data).is_absolute()) {
        return std::filesystem::path(data) / "velmora";
    }
    if (const auto home = userHome()) {
        return *home / ".local" / "share" / "velmora";
    }
    // No home folder is known: a folder of this user's own, never the working folder.
    return std::filesystem::temp_directory_path() / ("velmora-home-" + std::to_string(::getuid()));
}

std::filesystem::path FileManager::temporaryDirectory() const {
    // This lies under the app's home, not in the system's temporary folder, so it moves with
    // VELMORA_HOME.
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

// The path comes back even when the folder could not be made, so a caller must not take it as
// proof that the folder exists.
std::filesystem::path FileManager::existingFolder(const std::filesystem::path& relative) const {
    const std::filesystem::path folder = homeDirectory() / relative;
    try {
        StateFile::makeFolders(folder);
    } catch (const StateFileError&) {
        // Reported by whatever then fails to use the folder.
    }
    return folder;
}

FileAttributes FileManager::attributesOfItem(const std::filesystem::path& path) const {
    struct statx status{};
    // With no flags given, a symbolic link is followed and its target described.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0) {
        throw std::filesystem::filesystem_error("cannot read the attributes", path,
                                                std::error_code(errno, std::generic_category()));
    }
    // The call can succeed without a birth time, since not every file system records one. The mask
    // tells which fields were filled in, and the last modification stands in when the birth time
    // is missing.
    const statx_timestamp& stamp =
        (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime;
    // Seconds and nanoseconds are joined into one number: 10 s and 500000000 ns give 10.5.
    return FileAttributes{Date::fromUnix(static_cast<double>(stamp.tv_sec) +
                                         static_cast<double>(stamp.tv_nsec) / 1e9)};
}

} // namespace sys
