// Test support: zip archives written entry by entry with the zip library, with the names, kinds
// and modes an archive from outside may carry.
#pragma once

#include "system/foundation/Data.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <zip.h>

namespace sys::archive::testing {

// Writes test archives without judging what goes in: names, Unix modes and compression methods
// reach the zip library as given, so a test can build entries an extractor must refuse. Each add
// opens, fills and closes one entry and returns the object, which allows chained calls, and finish
// must follow before the archive is read, because closing writes the directory. A failed step
// throws std::runtime_error, so a broken fixture is not mistaken for a refused archive.
class RawZip {
public:
    // These modes include the file type bits above the permissions: 0100000 for a regular file,
    // 0120000 for a link, 040000 for a folder.
    static constexpr unsigned long regularFile = 0100644;
    static constexpr unsigned long symbolicLink = 0120777;
    static constexpr unsigned long folder = 040755;

    explicit RawZip(const std::filesystem::path& file)
        : archive_(zipOpen64(file.c_str(), APPEND_STATUS_CREATE)) {
        if (archive_ == nullptr) {
            throw std::runtime_error("RawZip: cannot write " + file.string());
        }
    }
    ~RawZip() {
        if (archive_ != nullptr) {
            zipClose(archive_, nullptr);
        }
    }
    RawZip(const RawZip&) = delete;
    RawZip& operator=(const RawZip&) = delete;

    RawZip& add(const std::string& name, const std::string& bytes,
                unsigned long unixMode = regularFile, int method = Z_DEFLATED) {
        zip_fileinfo info{};
        info.external_fa = unixMode << 16;
        // The && chain stops at the first failing step. An empty entry is opened and closed
        // without a write; method 0 stores the bytes unchanged.
        const bool added =
            zipOpenNewFileInZip4_64(archive_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, 3ul << 8 | 20, 0,
                                    0) == ZIP_OK &&
            (bytes.empty() || zipWriteInFileInZip(archive_, bytes.data(),
                                                  static_cast<unsigned>(bytes.size())) == ZIP_OK) &&
            zipCloseFileInZip(archive_) == ZIP_OK;
        if (!added) {
            throw std::runtime_error("RawZip: cannot add " + name);
        }
        return *this;
    }

    void finish() {
        void* archive = archive_;
        // Cleared before closing, so the destructor does not close the handle again if finish
        // throws.
        archive_ = nullptr;
        if (zipClose(archive, nullptr) != ZIP_OK) {
            throw std::runtime_error("RawZip: cannot finish");
        }
    }

private:
    void* archive_;
};

} // namespace sys::archive::testing
