// Database files the benchmark programs make in the temporary folder, and their removal with
// every file the databases keep beside them.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace bench {

/// Removes the database file and the files kept beside it: SQLite's journal, write-ahead log and
/// its shared-memory index, and the object database's writer lock. Call it once every
/// connection to the file is closed: the last connection to close writes the log back and may
/// make the index again.
inline void removeDatabaseFiles(const std::filesystem::path& file) {
    for (const char* companion : {"", "-journal", "-wal", "-shm", ".lock"}) {
        std::error_code ignored;
        std::filesystem::remove(file.string() + companion, ignored);
    }
}

/// Where a benchmark program keeps its scratch files: "<program>-<process id>-<name><extension>"
/// in the temporary folder.
struct ScratchFiles {
    std::string program;
    std::string extension;

    /// The path of the scratch file `name`, with no file and none of its companions left there
    /// by an earlier run.
    std::filesystem::path fresh(const std::string& name) const {
        const auto path = std::filesystem::temp_directory_path() /
                          (program + "-" + std::to_string(::getpid()) + "-" + name + extension);
        removeDatabaseFiles(path);
        return path;
    }
};

/// A scratch database file that is removed with its companions when it goes: declared before
/// the databases open on it, it goes after they have closed.
class ScratchDatabaseFile {
public:
    explicit ScratchDatabaseFile(std::filesystem::path file)
        : file_(std::move(file)) {}
    ~ScratchDatabaseFile() { removeDatabaseFiles(file_); }
    ScratchDatabaseFile(const ScratchDatabaseFile&) = delete;
    ScratchDatabaseFile& operator=(const ScratchDatabaseFile&) = delete;

    const std::filesystem::path& path() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace bench
