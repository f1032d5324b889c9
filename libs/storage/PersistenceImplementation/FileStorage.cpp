#include "libs/storage/PersistenceImplementation/FileStorage.hpp"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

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

void writeFile(const std::filesystem::path& path, const sys::Data& bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        fail("The file cannot be written", path, errno ? errno : EIO);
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
