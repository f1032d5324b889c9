// The base layer over one file of bytes.
#pragma once

#include "libs/storage/Persistence/Storage.hpp"
#include "system/foundation/Data.hpp"

#include <cstddef>
#include <filesystem>

namespace persistenceimplementation {

enum class WritingOptions {
    none,
    // Writes a sibling file and renames it over the old one, so that a reader running beside a
    // write sees either the old or the new bytes.
    atomic,
};

// Reads the whole file, never waiting on something that is not a regular file; a missing or
// unreadable file, and one of more than `maximumBytes` (more than its store ever writes, so
// damaged), fails the read with the file system's error (std::filesystem::filesystem_error,
// std::errc::file_too_large for the last), it does not read as nothing. A write that fails
// throws the same error.
persistence::Storage<sys::Data> file(std::filesystem::path url, WritingOptions options,
                                     std::size_t maximumBytes);

// The same, except that a file that does not exist reads as nothing, for a store whose first
// write has not happened yet. A file that exists but cannot be read still fails the read.
persistence::Storage<sys::Data> fileOrNothing(std::filesystem::path url, WritingOptions options,
                                              std::size_t maximumBytes);

} // namespace persistenceimplementation
