/*
 * Builds storages whose read and write functions work on one file path. Reads are capped at a byte
 * limit; writes go straight to the file or through a sibling renamed over it. Failures in either
 * direction surface as filesystem_error.
 */
#include "libs/storage/PersistenceImplementation/FileStorage.hpp"

#include "system/foundation/RegularFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace persistenceimplementation {
namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(error, std::generic_category()));
}

// Nothing is passed on as nothing, not as an error, because the two public storages treat that
// case differently.
std::optional<sys::Data> readFile(const std::filesystem::path& path, std::size_t limit) {
    try {
        const auto content = sys::readRegularFile(path, limit, sys::Links::refuse);
        if (!content) {
            return std::nullopt;
        }
        return sys::Data(content->begin(), content->end());
    } catch (const sys::FileError& failure) {
        throw std::filesystem::filesystem_error(failure.what(), path, failure.code());
    }
}

// The file is private to the user (mode 0600), as it holds the app's state.
void writeFile(const std::filesystem::path& path, const sys::Data& bytes) {
    // release() gives up the automatic close, so every path from here on must reach the close
    // below.
    int descriptor = -1;
    try {
        descriptor =
            sys::openRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, sys::Links::refuse)->release();
    } catch (const sys::FileError& failure) {
        throw std::filesystem::filesystem_error(failure.what(), path, failure.code());
    }
    // The mode is set on the open descriptor because open would apply one only to a file it
    // creates: an existing 0644 file becomes 0600 here, before any byte is written.
    int error = ::fchmod(descriptor, 0600) == 0 ? 0 : errno;
    if (error == 0) {
        error =
            sys::writeAll(descriptor, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                       bytes.size()));
    }
    // The close runs even after a failed write, and its own error counts only if none came
    // earlier, so the first cause is reported.
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        fail("The file cannot be written", path, error);
    }
}

void writeFileAtomically(const std::filesystem::path& path, const sys::Data& bytes) {
    std::filesystem::path partial = path;
    // Appends to the name itself, so "state" becomes "state.partial" in the same directory and the
    // rename stays within one file system.
    partial += ".partial";
    writeFile(partial, bytes);
    // Reached only when the sibling was written and closed without error; otherwise the exception
    // leaves the old file untouched.
    std::filesystem::rename(partial, path);
}

} // namespace

persistence::Storage<sys::Data> file(std::filesystem::path url, WritingOptions options,
                                     std::size_t maximumBytes) {
    return persistence::Storage<sys::Data>(
        [url, maximumBytes]() -> std::optional<sys::Data> {
            auto bytes = readFile(url, maximumBytes);
            if (!bytes) {
                fail("The file cannot be opened", url, ENOENT);
            }
            return bytes;
        },
        [url, options](const sys::Data& value) {
            if (options == WritingOptions::atomic) {
                writeFileAtomically(url, value);
            } else {
                writeFile(url, value);
            }
        });
}

persistence::Storage<sys::Data> fileOrNothing(std::filesystem::path url, WritingOptions options,
                                              std::size_t maximumBytes) {
    // Only the write half is reused; the read half calls readFile directly, so nothing is not
    // turned into ENOENT.
    const persistence::Storage<sys::Data> existing = file(url, options, maximumBytes);
    return persistence::Storage<sys::Data>(
        [url, maximumBytes]() -> std::optional<sys::Data> { return readFile(url, maximumBytes); },
        existing._set);
}

} // namespace persistenceimplementation
