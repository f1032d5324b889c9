// File-manager conveniences: an item's creation date and the app's document folder.
#pragma once

#include "system/foundation/Date.hpp"

#include <filesystem>
#include <optional>

namespace tamblin {

// Absent when the item's attributes cannot be read or carry no creation date.
std::optional<sys::Date> creationDate(const std::filesystem::path& ofItemAt);

// The last of the document folders of the user domain; absent when there is none.
std::optional<std::filesystem::path> documentDirectoryURL();

} // namespace tamblin
