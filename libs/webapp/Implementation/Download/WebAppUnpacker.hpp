// Puts a verified build of the web app on disk. The archive is written to a temporary file,
// which is removed afterwards, and unpacked with the archive's safety rules into a fresh folder
// beside the build folder; the build must hold "index.html" at its root. A marker naming the
// build URL is written last, and only then is the folder renamed into place, replacing an
// earlier folder of that name. So a build folder is either complete or absent, and a folder is
// known to hold a given build only by its marker.
#pragma once

#include "system/foundation/Data.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace wirelet {

class WebAppUnpackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws sys::archive::ArchiveError for an archive the rules refuse, WebAppUnpackError for a
/// build without "index.html" or a folder that cannot be made or moved. Nothing is left behind
/// on failure, and an earlier folder at `buildFolder` then stays as it was.
void unzipWebApp(const sys::Data& archive, const std::filesystem::path& buildFolder,
                 const std::string& buildURL);

/// Whether `folder` holds a completed unpack of the build at `buildURL`.
bool holdsCompletedBuild(const std::filesystem::path& folder, const std::string& buildURL);
/// Whether `folder` holds a completed unpack of any build.
bool holdsCompletedBuild(const std::filesystem::path& folder);

/// Removes what a process ended during an unpack left behind: its downloaded archive in
/// `temporaryFolder`, and the unpacking and replaced folders below `buildsFolder` (beside the
/// builds, at any depth, never inside a completed build and never through a link). Errors are
/// ignored (the next start tries again).
void removeUnpackingLeftovers(const std::filesystem::path& buildsFolder,
                              const std::filesystem::path& temporaryFolder);

} // namespace wirelet
