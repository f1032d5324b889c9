// Stands for the zip library's packing: writes a zip archive of deflated regular files.
#pragma once

#include "system/foundation/Data.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace sys::archive {

class ZipWriter {
public:
    /// Starts a new archive at `file`, replacing any file there. Throws ArchiveError (reason
    /// fileSystem) when it cannot be written.
    explicit ZipWriter(const std::filesystem::path& file);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    /// Adds a regular file (mode 0644) named `name` ("folder/file.js") holding `bytes`.
    void addFile(const std::string& name, const Data& bytes);
    /// Writes the archive's directory; no entry can be added afterwards.
    void finish();

private:
    void* archive_;
    std::filesystem::path file_;
};

/// A zip archive of every regular file below `folder`, named by its path relative to it
/// ("js/app.js"), in name order, so that the same folder gives the same archive. The files of
/// `replacedFiles` (by that name) take the place of the folder's or join them. Throws
/// ArchiveError when a file cannot be read or the archive written.
Data zipFolder(const std::filesystem::path& folder,
               const std::map<std::string, Data>& replacedFiles = {});

} // namespace sys::archive
