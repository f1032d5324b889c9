/*
 * Packs byte buffers into a zip archive through the zip library's C interface, and builds on that
 * to pack a whole folder in memory. The writer owns one library handle: the constructor opens it,
 * addFile needs it open, and finish closes it and reports failure, while the destructor closes it
 * silently if finish was not reached. zipFolder first lists names, then feeds one file at a time
 * to a writer on a temporary archive, reads that archive back and removes it. Failures of the zip
 * library and of reading files surface as ArchiveError with reason fileSystem.
 */
#include "system/archive/ZipWriter.hpp"

#include "system/archive/ArchiveError.hpp"
#include "system/foundation/RegularFile.hpp"
#include "system/foundation/UUID.hpp"

#include <algorithm>
#include <map>
#include <vector>
#include <zip.h>

namespace sys::archive {
namespace {

using Reason = ArchiveError::Reason;

constexpr unsigned long unixHost = 3;
constexpr unsigned long regularFileMode = 0100644;
constexpr unsigned long zipVersion = 20;

// The largest file an archive without its 64-bit extension holds.
constexpr std::size_t maximumArchivedFileBytes = 0xFFFFFFFF;

// A file that is absent and one that cannot be read both end as ArchiveError, so callers in this
// file handle one error type. The size limit also applies to the finished archive, which zipFolder
// reads back through here.
Data fileBytes(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        text = readRegularFile(file, maximumArchivedFileBytes, Links::refuse);
    } catch (const FileError& error) {
        throw ArchiveError(Reason::fileSystem, error.what());
    }
    if (!text) {
        throw ArchiveError(Reason::fileSystem, "Cannot read " + file.string());
    }
    return Data(text->begin(), text->end());
}

} // namespace

ZipWriter::ZipWriter(const std::filesystem::path& file)
    : archive_(zipOpen64(file.c_str(), APPEND_STATUS_CREATE))
    , file_(file) {
    if (archive_ == nullptr) {
        throw ArchiveError(Reason::fileSystem, "Cannot write the archive " + file.string());
    }
}

ZipWriter::~ZipWriter() {
    if (archive_ != nullptr) {
        zipClose(archive_, nullptr);
    }
}

void ZipWriter::addFile(const std::string& name, const Data& bytes) {
    // The zeroed info leaves the date fields constant, so file times do not enter the archive and
    // equal content gives equal bytes. The Unix mode goes in the upper 16 bits of the external
    // attributes.
    zip_fileinfo info{};
    info.external_fa = regularFileMode << 16;
    const bool opened =
        archive_ != nullptr &&
        zipOpenNewFileInZip4_64(archive_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, unixHost << 8 | zipVersion, 0,
                                bytes.size() >= 0xffffffffu) == ZIP_OK;
    if (!opened) {
        throw ArchiveError(Reason::fileSystem, "Cannot add " + name + " to " + file_.string());
    }
    bool copied = true;
    // The library takes an unsigned int length, so large data goes in pieces of at most 1 GiB: 2.5
    // GiB is written as 1, 1 and 0.5. Empty data skips the loop and gives an empty entry.
    for (std::size_t offset = 0; copied && offset < bytes.size();) {
        const auto length =
            static_cast<unsigned>(std::min<std::size_t>(bytes.size() - offset, 1u << 30));
        copied = zipWriteInFileInZip(archive_, bytes.data() + offset, length) == ZIP_OK;
        offset += length;
    }
    // The close stands first in the condition so that the entry is closed even when copying
    // failed.
    if (zipCloseFileInZip(archive_) != ZIP_OK || !copied) {
        throw ArchiveError(Reason::fileSystem, "Cannot add " + name + " to " + file_.string());
    }
}

void ZipWriter::finish() {
    // The handle is given up before closing, so the destructor cannot close it a second time when
    // this throws. A later addFile or finish finds null and throws.
    void* archive = archive_;
    archive_ = nullptr;
    if (archive == nullptr || zipClose(archive, nullptr) != ZIP_OK) {
        throw ArchiveError(Reason::fileSystem, "Cannot write the archive " + file_.string());
    }
}

Data zipFolder(const std::filesystem::path& folder,
               const std::map<std::string, Data>& replacedFiles) {
    std::map<std::string, std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file()) {
            files[std::filesystem::relative(entry->path(), folder).generic_string()] =
                entry->path();
        }
    }
    // A failed step ends the walk just as the last entry does; this check tells a partial listing
    // from a complete one.
    if (error) {
        throw ArchiveError(Reason::fileSystem, "Cannot read the folder " + folder.string());
    }
    for (const auto& [name, bytes] : replacedFiles) {
        // The empty path is a placeholder: the loop below finds the name in replacedFiles first
        // and does not read the path.
        files[name] = std::filesystem::path();
    }
    const auto archive = std::filesystem::temp_directory_path() / (UUID().uuidString() + ".zip");
    try {
        ZipWriter writer(archive);
        for (const auto& [name, file] : files) {
            const auto replaced = replacedFiles.find(name);
            writer.addFile(name,
                           replaced != replacedFiles.end() ? replaced->second : fileBytes(file));
        }
        writer.finish();
        auto bytes = fileBytes(archive);
        std::filesystem::remove(archive, error);
        return bytes;
    } catch (...) {
        // The writer was destroyed, and its handle closed, while the exception left the try block,
        // so the file is no longer open here.
        std::filesystem::remove(archive, error);
        throw;
    }
}

} // namespace sys::archive
