// Where a build of the web app lives in the documents folder: "wirelet/" followed by the
// SHA-256 of the whole build URL in hexadecimal, so that every build URL has a folder of its
// own beside the others and no URL's folder lies inside another's (as /builds/1.zip/2.zip would
// inside /builds/1.zip if folders followed the URL's path). Stored names of earlier installs,
// which followed the path ("wirelet/web/3.1/app"), are still used and removed.
#pragma once

#include "system/foundation/URL.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace wirelet {

/// The folder of the documents folder that holds the builds.
inline constexpr std::string_view webAppBuildsFolder = "wirelet";

/// The folder name of the build URL, or none (invalidWebAppUrlID) when its path is empty or,
/// as given or with every ".zip" removed, holds "..", "." or empty segments, a backslash or NUL.
std::optional<std::string> webAppFolderName(const sys::URL& buildURL);

/// Whether a folder name read back from storage is one `webAppFolderName` makes or made:
/// "wirelet/" and a clean relative path. Only such a name is used or removed.
bool isCleanWebAppFolderName(std::string_view folderName);

} // namespace wirelet
