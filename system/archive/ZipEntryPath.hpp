// The safe relative path of a zip entry's name, or none when the name may not be unpacked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sys::archive {

/// The name with empty and "." segments dropped and each ".." taking away the segment before
/// it; none when the name is absolute, holds a backslash or NUL, climbs above its root, or
/// leaves nothing. A name ending in "/" names a folder; the result keeps no trailing "/".
std::optional<std::string> normalisedEntryPath(std::string_view name);

} // namespace sys::archive
