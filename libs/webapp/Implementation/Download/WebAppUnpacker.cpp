/*
 * Unpacks an archive so that a build folder appears under its final name only when complete. The
 * files go to a hidden folder beside the target, a marker with the build URL is added, and a
 * rename puts the whole folder in place. The same marker tells the cache checks and the leftover
 * sweep that a folder is finished. Guard objects remove temporary files when a step throws; the
 * sweep handles what a killed process could not.
 */
#include "libs/webapp/Implementation/Download/WebAppUnpacker.hpp"

#include "system/archive/ZipExtractor.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/foundation/RegularFile.hpp"
#include "system/foundation/TreeRemoval.hpp"
#include "system/foundation/UUID.hpp"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace wirelet {
namespace {

// Beside "index.html" in every completed build folder; holds the build URL.
constexpr const char* completionMarker = ".wirelet-build-url";
// The longest build URL a marker is read back for.
constexpr std::uintmax_t longestMarker = 64 * 1024;

// The names of the folders an unpacking and a replacement make beside a build folder, and
// remove when they end.
constexpr std::string_view unpackingTag = ".unpacking-";
constexpr std::string_view earlierTag = ".old-";

// The sibling location keeps the later rename within one parent folder, and the fresh UUID keeps
// two attempts for the same build apart. The tag in the name is what isLeftoverName() looks for.
std::filesystem::path besideBuild(const std::filesystem::path& buildFolder, std::string_view tag) {
    return buildFolder.parent_path() /
           ("." + buildFolder.filename().string() + std::string(tag) + sys::UUID().uuidString());
}

// The name of a downloaded archive in the temporary folder: this prefix, an id and ".zip".
constexpr std::string_view archivePrefix = "wirelet-";

bool isLeftoverName(std::string_view name) {
    return name.starts_with('.') && (name.find(unpackingTag) != std::string_view::npos ||
                                     name.find(earlierTag) != std::string_view::npos);
}

// Removes the file or folder at its path when it goes, unless released.
class RemovedOnExit {
public:
    explicit RemovedOnExit(std::filesystem::path path)
        : path_(std::move(path)) {}
    ~RemovedOnExit() {
        if (!path_.empty()) {
            sys::removeTree(path_);
        }
    }
    RemovedOnExit(const RemovedOnExit&) = delete;
    RemovedOnExit& operator=(const RemovedOnExit&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& file, const char* bytes, std::size_t length) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(length));
    // Flushing before the test brings out errors of buffered bytes. A failed open is caught here
    // too, as the stream stays in its failed state.
    if (!out.flush()) {
        throw WebAppUnpackError("Cannot write " + file.filename().string());
    }
}

std::optional<std::string> markerOf(const std::filesystem::path& folder) {
    try {
        return sys::readRegularFile(folder / completionMarker, longestMarker, sys::Links::refuse);
    } catch (const sys::FileError&) {
        return std::nullopt;
    }
}

/// Moves `staged` to `buildFolder`; an earlier folder there is moved aside first and removed
/// once the new one is in place, or put back when it cannot be.
void moveIntoPlace(const std::filesystem::path& staged, const std::filesystem::path& buildFolder) {
    std::error_code error;
    std::optional<RemovedOnExit> earlier;
    // symlink_status looks at the entry itself, so even a link with a missing target is seen and
    // moved aside.
    if (std::filesystem::symlink_status(buildFolder, error).type() !=
        std::filesystem::file_type::not_found) {
        earlier.emplace(besideBuild(buildFolder, earlierTag));
        std::filesystem::rename(buildFolder, earlier->path(), error);
        if (error) {
            // Nothing was moved, so the guard has nothing to remove.
            earlier->release();
            throw WebAppUnpackError("Cannot replace the earlier build: " + error.message());
        }
    }
    std::filesystem::rename(staged, buildFolder, error);
    if (error) {
        if (earlier) {
            std::error_code ignored;
            std::filesystem::rename(earlier->path(), buildFolder, ignored);
            // Only a successful return releases the guard. If the old folder cannot be put back
            // either, the guard removes it, so no hidden copy stays behind.
            if (!ignored) {
                earlier->release();
            }
        }
        throw WebAppUnpackError("Cannot move the build into place: " + error.message());
    }
}

} // namespace

void unzipWebApp(const sys::Data& archive, const std::filesystem::path& buildFolder,
                 const std::string& buildURL) {
    const RemovedOnExit temporaryArchive(
        sys::FileManager::defaultManager().temporaryDirectory() /
        (std::string(archivePrefix) + sys::UUID().uuidString() + ".zip"));
    writeFile(temporaryArchive.path(), reinterpret_cast<const char*>(archive.data()),
              archive.size());

    std::error_code error;
    // Only the parent is made here; the build folder itself comes into being through the rename.
    std::filesystem::create_directories(buildFolder.parent_path(), error);
    if (error) {
        throw WebAppUnpackError("Cannot make the build's folder: " + error.message());
    }
    RemovedOnExit staged(besideBuild(buildFolder, unpackingTag));
    sys::archive::extractZipArchive(temporaryArchive.path(), staged.path());
    // The link is not followed, so an index.html that is a symbolic link is refused.
    if (!std::filesystem::is_regular_file(
            std::filesystem::symlink_status(staged.path() / "index.html", error))) {
        throw WebAppUnpackError("The build has no index.html at its root");
    }
    // The marker goes in after extraction and the check, and before the move. Written after the
    // move, it would leave a moment when the final folder exists but looks incomplete.
    writeFile(staged.path() / completionMarker, buildURL.data(), buildURL.size());
    moveIntoPlace(staged.path(), buildFolder);
    staged.release();
}

bool holdsCompletedBuild(const std::filesystem::path& folder, const std::string& buildURL) {
    // An absent marker compares unequal to every string, the empty one included.
    return markerOf(folder) == buildURL;
}

bool holdsCompletedBuild(const std::filesystem::path& folder) {
    return markerOf(folder).has_value();
}

void removeUnpackingLeftovers(const std::filesystem::path& buildsFolder,
                              const std::filesystem::path& temporaryFolder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entries(temporaryFolder, error), end;
         !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.starts_with(archivePrefix) && name.ends_with(".zip")) {
            sys::removeTree(entries->path());
        }
    }
    // Folders are walked with an explicit stack because older names nest several levels deep, as
    // "wirelet/web/3.1/app" does. A folder that cannot be opened, or does not exist yet, is
    // skipped.
    std::vector<std::filesystem::path> folders{buildsFolder};
    while (!folders.empty()) {
        const auto folder = std::move(folders.back());
        folders.pop_back();
        std::error_code error;
        for (std::filesystem::directory_iterator entries(folder, error), end;
             !error && entries != end; entries.increment(error)) {
            const auto& path = entries->path();
            if (isLeftoverName(path.filename().string())) {
                // Tested before the marker, so a finished build that was staged or set aside under
                // a hidden name is removed as well.
                sys::removeTree(path);
            } else if (std::error_code kind; entries->is_directory(kind) &&
                                             !entries->is_symlink(kind) &&
                                             !holdsCompletedBuild(path)) {
                // Links and completed builds are not entered, so the sweep stays inside the builds
                // folder and leaves a web app's own files alone, whatever their names.
                folders.push_back(path);
            }
        }
    }
}

} // namespace wirelet
