#include "libs/storage/PersistenceImplementation/FileStorage.hpp"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace persistenceimplementation {
namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(error, std::generic_category()));
}

sys::Data readFile(const std::filesystem::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail("The file cannot be opened", path, errno ? errno : ENOENT);
    }
    sys::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        fail("The file cannot be read", path, EIO);
    }
    return bytes;
}

// The file is private to the user (mode 0600), as it holds the app's state.
void writeFile(const std::filesystem::path& path, const sys::Data& bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        fail("The file cannot be written", path, errno);
    }
    int error = ::fchmod(descriptor, 0600) == 0 ? 0 : errno;
    for (std::size_t offset = 0; error == 0 && offset < bytes.size();) {
        const ssize_t count = ::write(descriptor, bytes.data() + offset, bytes.size() - offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            error = count < 0 ? errno : EIO;
        } else {
            offset += static_cast<std::size_t>(count);
        }
    }
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        fail("The file cannot be written", path, error);
    }
}

void writeFileAtomically(const std::filesystem::path& path, const sys::Data& bytes) {
    std::filesystem::path partial = path;
    partial += ".partial";
    writeFile(partial, bytes);
    std::filesystem::rename(partial, path);
}

} // namespace

persistence::Storage<sys::Data> file(std::filesystem::path url, WritingOptions options) {
    return persistence::Storage<sys::Data>(
        [url]() -> std::optional<sys::Data> { return readFile(url); },
        [url, options](const sys::Data& value) {
            if (options == WritingOptions::atomic) {
                writeFileAtomically(url, value);
            } else {
                writeFile(url, value);
            }
        });
}

persistence::Storage<sys::Data> fileOrNothing(std::filesystem::path url, WritingOptions options) {
    const persistence::Storage<sys::Data> existing = file(url, options);
    return persistence::Storage<sys::Data>(
        [url, existing]() -> std::optional<sys::Data> {
            std::error_code error;
            if (!std::filesystem::exists(url, error) && !error) {
                return std::nullopt;
            }
            return existing.get();
        },
        existing._set);
}

} // namespace persistenceimplementation
