// Whole-file reads and replacing writes of a queue file. A write goes to a sibling temporary
// file, is flushed to disk and renamed over the file, so a reader (or a process that dies
// mid-write) sees the old content or the new one, never a mix.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lurkwell::fileBytes {

// A queue file larger than this is not read (it cannot have been written by the engine).
inline constexpr std::size_t maximumFileBytes = 64 * 1024 * 1024;

// The file's bytes; nothing when it is missing or empty. Never waits on a named pipe or a device
// in the file's place: throws std::system_error with the errno for it, as for a file that cannot
// be read, or std::length_error for a file over maximumFileBytes.
std::optional<std::string> read(const std::filesystem::path& path);

// Creates the file empty with mode 0600 when it is missing.
void touch(const std::filesystem::path& path);

// Writes "<path>.tmp", flushes it and renames it over the file. Throws std::system_error.
void replace(const std::filesystem::path& path, std::string_view bytes);

// Renames the file to "<path>.damaged-<seconds since 1970>" (with a counter when that exists)
// and answers the new path. Throws std::system_error.
std::filesystem::path moveAside(const std::filesystem::path& path);

} // namespace lurkwell::fileBytes
