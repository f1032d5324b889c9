// The files handed to other apps: written whole or not at all, and their names swapped between
// the picture's extension and the receiving app's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

/// Writes `bytes` beside `path` and renames the file into place, so a reader never sees half of
/// it; creates the folder. Answers whether the file is in place.
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

/// `text` with every `from` replaced by `to`, left to right without overlaps.
std::string replacingAll(std::string text, const std::string& from, const std::string& to);

} // namespace velmora
