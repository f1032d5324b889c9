// Where a build of the web app lives in the documents folder: "wirelet" followed by the build
// URL's path with every ".zip" removed, so /web/3.1/app.zip lives in wirelet/web/3.1/app.
// Builds of two hosts with one path share a name; the completion marker tells them apart.
#pragma once

#include "system/foundation/URL.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace wirelet {

/// The folder name of the build URL, or none (invalidWebAppUrlID) when its path is empty or,
/// before or after the ".zip" removal, holds "..", "." or empty segments, a backslash or NUL.
std::optional<std::string> webAppFolderName(const sys::URL& buildURL);

/// Whether a folder name read back from storage is one `webAppFolderName` makes: "wirelet/"
/// and a clean relative path. Only such a name is used or removed.
bool isCleanWebAppFolderName(std::string_view folderName);

} // namespace wirelet
